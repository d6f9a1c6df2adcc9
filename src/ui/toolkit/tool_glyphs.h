#pragma once
// Small drawn glyphs (20 x 20, dark strokes on a transparent ground) for the
// buttons of the main window's two tool bars.
#include <QIcon>
#include <QString>

// The glyph of the tool-bar button with this objectName; a null icon for a name
// that has none.
QIcon ToolGlyph(const QString& objectName);

// The glyph's edge in device-independent pixels.
constexpr int ToolGlyphSize = 20;
