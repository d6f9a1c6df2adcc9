#include "ui/toolkit/tool_glyphs.h"

#include <QFile>

QIcon ToolGlyph(const QString& objectName)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(objectName);
    if (objectName.isEmpty() || objectName.contains(QLatin1Char('/')) || !QFile::exists(path))
        return QIcon();
    // The SVG icon engine draws the picture anew for every size and pixel density.
    return QIcon(path);
}
