#include "tool/tool_ilda.h"

#include "core/safe_file.h"
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

bool IldaFileMayLoad(const QString& path, QString* error)
{
    QByteArray head;
    if (!ReadWholeFile(path, &head, error, IldaStartBytes))
        return false;
    // The size as the system gives it for the name's own bytes (QFileInfo misses
    // a name that is not UTF-8).
    struct stat st {};
    const qint64 size = ::stat(PathBytes(path).constData(), &st) == 0 ? qint64(st.st_size) : head.size();
    IldaRefusal refusal;
    if (CheckIldaStart(head, size, &refusal) == IldaRead::Loaded)
        return true;
    *error = QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат: %2")
                 .arg(QDir::toNativeSeparators(path), IldaRefusalReason(refusal));
    return false;
}

bool LoadIldaIntoStore(const QByteArray& bytes, const QString& path, ToolLoad* load, QString* error)
{
    IldaFile file;
    IldaStoreLoad stored;
    if (ReadIldaIntoStore(bytes, Tape, TapeAttr, &file, &stored) != IldaRead::Loaded) {
        *error = QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат: %2")
                     .arg(QDir::toNativeSeparators(path), IldaRefusalReason(file.refusal));
        return false;
    }
    LastKadr = stored.frames - 1;
    ClearBeyondLastKadr();
    load->ildaFormat = int(file.saveFormat());
    load->ildaFirstFormat = int(file.firstFormat);
    load->ildaMixedFormats = file.mixedFormats;
    load->formatName = file.mixedFormats ? QCoreApplication::translate("OrvTool", "ILDA, разные форматы")
                                         : QCoreApplication::translate("OrvTool", "ILDA, формат %1").arg(int(file.firstFormat));
    for (const IldaQuirkNote& n : file.quirks)
        load->quirks.push_back({QLatin1String(IldaQuirkName(n.quirk)),
                                QCoreApplication::translate("OrvTool", "%1 (%2 раз, впервые в байте %3)")
                                    .arg(QLatin1String(IldaQuirkName(n.quirk)))
                                    .arg(n.count)
                                    .arg(n.firstOffset),
                                int(n.count), qint64(n.firstOffset)});
    if (stored.truncated)
        load->quirks.push_back({QStringLiteral("frames-past-1000"),
                                QCoreApplication::translate("OrvTool", "файл длиннее 1000 кадров: прочитаны первые 1000")});
    if (stored.reducedFrames > 0)
        load->quirks.push_back({QStringLiteral("frames-reduced"),
                                QCoreApplication::translate("OrvTool", "кадров длиннее 2045 точек: %1, их точки прорежены")
                                    .arg(stored.reducedFrames),
                                stored.reducedFrames});
    return true;
}

bool EncodeStoreAsIlda(int format, const QString& path, QByteArray* bytes, QString*)
{
    *bytes = WriteIlda(StoreToIlda(Tape, TapeAttr, LastKadr), IldaFormat(format), QFileInfo(path).completeBaseName());
    return true;
}
