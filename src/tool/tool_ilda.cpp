#include "tool/tool_ilda.h"

#include <QDir>

bool LoadIldaIntoStore(const QByteArray&, const QString& path, ToolLoad*, QString* error)
{
    *error = QStringLiteral("Файл %1: файлы ILDA пока не поддерживаются").arg(QDir::toNativeSeparators(path));
    return false;
}

bool EncodeStoreAsIlda(int, const QString& path, QByteArray*, QString* error)
{
    *error = QStringLiteral("Файл %1: файлы ILDA пока не поддерживаются").arg(QDir::toNativeSeparators(path));
    return false;
}
