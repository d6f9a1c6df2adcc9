#include "core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Не удалось открыть файл %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    *bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Не удалось прочитать файл %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    const auto fail = [&] {
        const int systemError = errno;
        // A failed flush may leave Qt without a text of its own: the system's then.
        QString reason = file.errorString();
        if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && systemError != 0)
            reason = qt_error_string(systemError);
        if (error)
            *error = QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), reason);
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail();
    // A disk that fills up part way lets the system take only some of the bytes
    // without an error; such a file must never replace the old one.
    if (file.size() != bytes.size()) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл %1: записано только %2 байт из %3")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(file.size())
                         .arg(bytes.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail();
    return true;
}
