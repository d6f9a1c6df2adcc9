/*
 * Saves the show in memory, with its file name and project text, as one binary copy in the
 * settings folder, and finds, checks and loads such copies again. The writing process asks for a
 * flock on its copy, and a HeldRecoveryCopy takes up a file only if it gets that lock itself.
 * read() must succeed before load(), which relies on the checked bytes and overwrites the shared
 * Tape, TapeAttr and LastKadr.
 */
#include "ui/main_window/recovery_copy.h"

#include "core/app_settings.h"
#include "core/safe_file.h"
#include "core/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The layout: the magic, the format (-1: .alz, else the ILDA format's number),
// the length and bytes of the file name, LastKadr, the tape up to the end of
// frame LastKadr, and the attributes of frames 0 .. LastKadr; then (since v2)
// the length and bytes of the project's file name and of the project's text;
// numbers as this machine keeps them.
constexpr char Magic[16] = {'O', 'R', 'V', ' ', 'r', 'e', 'c', 'o', 'v', 'e', 'r', 'y', ' ', 'v', '2', '\n'};
// A v1 copy ends after the attributes. Both marks are 16 bytes long, so read() can start at the
// same offset for either.
constexpr char MagicV1[16] = {'O', 'R', 'V', ' ', 'r', 'e', 'c', 'o', 'v', 'e', 'r', 'y', ' ', 'v', '1', '\n'};
// 64 MiB, the limit read() sets for the stored project path and for the project text.
constexpr uint32_t MaxProjectBytes = uint32_t(64) << 20;
const QString CopyPrefix = QStringLiteral("orv-animator-recovery-");
const QString CopySuffix = QStringLiteral(".copy");

QString Folder()
{
    return QFileInfo(AppSettingsFile()).absolutePath();
}

// Copies the value's memory as it is, so T must be a plain type without pointers.
template <class T> void Append(QByteArray* bytes, const T& value)
{
    bytes->append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Moves the position on only when the whole value was there. memcpy is used because a field after
// a name of odd length is not aligned.
template <class T> bool Take(const QByteArray& bytes, qsizetype* at, T* value)
{
    if (bytes.size() - *at < qsizetype(sizeof(T)))
        return false;
    std::memcpy(value, bytes.constData() + *at, sizeof(T));
    *at += qsizetype(sizeof(T));
    return true;
}

// The start of the frame after lastKadr is the end of lastKadr, counted in int32 values.
qsizetype TapeBytes(int32_t lastKadr)
{
    return qsizetype(KadrBase(lastKadr + 1)) * qsizetype(sizeof(int32_t));
}

qsizetype AttrBytes(int32_t lastKadr)
{
    return qsizetype(lastKadr + 1) * KadrAttrCount * qsizetype(sizeof(PointAttr));
}

int OwnLock = -1; // held from the write of this process's copy to its end

} // namespace

QString OwnRecoveryCopyPath()
{
    // The name is chosen once per process, so later writes replace the same file. The random part
    // keeps it apart from a copy left by an earlier process with the same pid.
    static const QString name = CopyPrefix + QString::number(::getpid()) + QLatin1Char('-')
                                + QString::number(QRandomGenerator::global()->generate64(), 36) + CopySuffix;
    return QDir(Folder()).filePath(name);
}

bool WriteOwnRecoveryCopy(const QByteArray& fileName, std::optional<IldaFormat> format, QString* error,
                          const QByteArray& projectPath, const QByteArray& project)
{
    const int32_t last = ClampKadr(LastKadr);
    QByteArray bytes;
    // The fixed fields take 16 + 5 * 4 = 36 of the 64 bytes; the project's text may still make the
    // array grow.
    bytes.reserve(64 + fileName.size() + TapeBytes(last) + AttrBytes(last));
    bytes.append(Magic, sizeof(Magic));
    Append(&bytes, int32_t(format ? int(*format) : -1));
    Append(&bytes, uint32_t(fileName.size()));
    bytes.append(fileName);
    Append(&bytes, last);
    bytes.append(reinterpret_cast<const char*>(Tape), TapeBytes(last));
    bytes.append(reinterpret_cast<const char*>(TapeAttr), AttrBytes(last));
    Append(&bytes, uint32_t(projectPath.size()));
    bytes.append(projectPath);
    Append(&bytes, uint32_t(project.size()));
    bytes.append(project);
    QDir().mkpath(Folder());
    const QString path = OwnRecoveryCopyPath();
    if (!WriteWholeFile(path, bytes, error))
        return false;
    if (OwnLock < 0) {
        // The descriptor stays open after the function returns, because closing it would drop the
        // lock. The system releases it when the process ends, even after a crash, and O_CLOEXEC
        // keeps it from programs started meanwhile.
        OwnLock = ::open(PathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
        if (OwnLock >= 0)
            (void)::flock(OwnLock, LOCK_EX | LOCK_NB);
    }
    return true;
}

QStringList RecoveryCopies()
{
    QDir folder(Folder());
    folder.setNameFilters({CopyPrefix + QLatin1Char('*') + CopySuffix});
    folder.setFilter(QDir::Files | QDir::Hidden);
    // Time alone puts the newest first, so Reversed lists the oldest copy first.
    folder.setSorting(QDir::Time | QDir::Reversed);
    QStringList copies;
    for (const QString& name : folder.entryList())
        copies << folder.filePath(name);
    return copies;
}

HeldRecoveryCopy::HeldRecoveryCopy(const QString& path) : path_(path)
{
    const QByteArray native = PathBytes(path);
    // O_NONBLOCK keeps the open from waiting on a pipe of that name, and O_NOFOLLOW refuses a
    // symbolic link.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat open {}, named {};
    // Locked, and still the file of that name: not removed by the editor that had it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode)
        && ::stat(native.constData(), &named) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
        fd_ = fd;
        return;
    }
    ::close(fd);
}

// Closing the descriptor gives up the lock; the file itself stays unless remove() was called.
HeldRecoveryCopy::~HeldRecoveryCopy()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool HeldRecoveryCopy::read(QString* error)
{
    if (!ReadWholeFile(path_, &bytes_, error))
        return false;
    qsizetype at = sizeof(Magic);
    int32_t format = 0;
    uint32_t nameLength = 0;
    int32_t last = 0;
    // The size is passed explicitly because the marks have no closing zero byte.
    const bool v1 = bytes_.startsWith(QByteArray::fromRawData(MagicV1, sizeof(MagicV1)));
    bool ok = (v1 || bytes_.startsWith(QByteArray::fromRawData(Magic, sizeof(Magic)))) && Take(bytes_, &at, &format)
              && Take(bytes_, &at, &nameLength) && bytes_.size() - at >= qsizetype(nameLength);
    if (ok) {
        fileName_ = bytes_.mid(at, qsizetype(nameLength));
        at += qsizetype(nameLength);
        ok = Take(bytes_, &at, &last) && last >= 0 && last <= MaxKadrIndex
             && bytes_.size() - at >= TapeBytes(last) + AttrBytes(last)
             && (format == -1 || (format >= 0 && format <= int(IldaFormat::True2D)));
    }
    qsizetype end = ok ? at + TapeBytes(last) + AttrBytes(last) : 0;
    if (ok && v1) {
        // The data must end exactly here; trailing bytes make the copy invalid, as they do after
        // the project text in v2.
        ok = end == bytes_.size();
    } else if (ok) {
        // Each length is checked against what is left before it is used.
        uint32_t pathLength = 0, projectLength = 0;
        ok = Take(bytes_, &end, &pathLength) && pathLength <= MaxProjectBytes && bytes_.size() - end >= qsizetype(pathLength);
        if (ok) {
            projectPath_ = bytes_.mid(end, qsizetype(pathLength));
            end += qsizetype(pathLength);
            ok = Take(bytes_, &end, &projectLength) && projectLength <= MaxProjectBytes
                 && bytes_.size() - end == qsizetype(projectLength);
        }
        if (ok)
            project_ = bytes_.mid(end, qsizetype(projectLength));
    }
    if (!ok) {
        *error = QCoreApplication::translate("TBaseForm", "Файл %1 не является копией фильма или повреждён.")
                     .arg(QDir::toNativeSeparators(path_));
        return false;
    }
    format_ = format < 0 ? std::nullopt : std::optional(IldaFormat(format));
    // Steps back over the four bytes of the frame number, so load() can read it again. With a
    // 10-byte file name showAt_ is 16 + 4 + 4 + 10 = 34 and the tape starts at 38.
    showAt_ = at - qsizetype(sizeof(int32_t));
    return true;
}

void HeldRecoveryCopy::load() const
{
    qsizetype at = showAt_;
    int32_t last = 0;
    Take(bytes_, &at, &last);
    std::memcpy(Tape, bytes_.constData() + at, size_t(TapeBytes(last)));
    std::memcpy(TapeAttr, bytes_.constData() + at + TapeBytes(last), size_t(AttrBytes(last)));
    // Set before ClearBeyondLastKadr, which is given no frame number of its own.
    LastKadr = last;
    ClearBeyondLastKadr();
}

void HeldRecoveryCopy::remove()
{
    // Only a copy whose lock is held is deleted, so one still in use by another editor stays.
    if (fd_ >= 0)
        ::unlink(PathBytes(path_).constData());
}
