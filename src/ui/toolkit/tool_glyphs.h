#pragma once
// The icons of the buttons of the main window's two tool bars: SVG files under
// share/icons/ (dark strokes on a transparent ground, drawn on a 20 x 20 grid),
// built into the program as the Qt resource folder :/icons/.
#include <QIcon>
#include <QString>

// The icon of the tool-bar button with this objectName (share/icons/<objectName>.svg);
// a null icon for a name that has none.
QIcon ToolGlyph(const QString& objectName);

// The icons' edge in device-independent pixels.
constexpr int ToolGlyphSize = 20;
