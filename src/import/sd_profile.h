#pragma once
// What stand-alone SD-card projectors take: indexed ILDA (format 0 or 1) in
// the standard 64-colour palette (each colour its nearest there, so that no
// palette section is needed), every frame already as the scanners follow it
// at the given point rate (the laser output's optimiser: anchors, steps and
// dwell baked in), and a file name of at most 8 + 3 characters.
#include <QByteArray>
#include <QString>

// Whether the file name (without its folder) is an 8.3 name of letters,
// digits, '_' and '-'.
bool IsShortFileName(const QString& path);

// Frames 0 .. LastKadr of the store so; format 0 or 1.
QByteArray EncodeStoreForSdCard(int format, int pointRate, const QString& name);
