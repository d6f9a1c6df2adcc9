#pragma once
// The fonts text can be drawn in, by id: "hershey:futural" (a Hershey file of
// /usr/share/hershey-fonts), "ilda:font_arial" (a laserboy ILDA font of
// /usr/share/laserboy/ild) and "outline:DejaVu Sans" (an installed font, when
// Qt's fonts are there: a QGuiApplication).
#include "import/stroke_font.h"

#include <QStringList>

#include <memory>

QStringList AvailableFontIds();
// The font of id, or nothing (*error says why). A Hershey Cyrillic font takes
// the Latin letters it lacks from futural.
std::shared_ptr<const StrokeFont> OpenFont(const QString& id, QString* error = nullptr);
// A font id's name as the user sees it ("futural (Hershey)").
QString FontIdCaption(const QString& id);
// The start choice: the Hershey Cyrillic font, else the first there is.
QString DefaultFontId();
