#include "core/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The file work below uses the system calls directly rather than QFile and
// QSaveFile: only they tell a FIFO from a file before opening it (without
// waiting for a writer), keep the owner, group and set-group-ID bit of a
// replaced file, and take a file name that is not valid UTF-8.

namespace {

// The length of the valid UTF-8 sequence at s, or 0 when the byte there starts none.
int Utf8SequenceLength(const uint8_t* s, qsizetype left)
{
    const uint8_t c = s[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (s[k] & 0x3F);
    }
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return 0;
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        return 0;
    return length;
}

constexpr char16_t StrayByteBase = 0xDC00; // stray byte b is the code unit 0xDC00 + b (b >= 0x80)

bool IsStrayByte(const QString& path, qsizetype i)
{
    const char16_t u = path[i].unicode();
    return u >= StrayByteBase + 0x80 && u <= StrayByteBase + 0xFF && !(i > 0 && path[i - 1].isHighSurrogate());
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString SystemReason(int error)
{
    return qt_error_string(error);
}

// Why something that is not a regular file is not read or replaced.
QString NotAFileReason(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("SafeFile", "это канал (FIFO), а не файл");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("SafeFile", "это устройство, а не файл");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("SafeFile", "это сокет, а не файл");
    if (S_ISDIR(mode))
        return QCoreApplication::translate("SafeFile", "это папка, а не файл");
    return QCoreApplication::translate("SafeFile", "это не обычный файл");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() // keeps errno: it holds the reason of the failure that ends the work
    {
        if (fd_ >= 0) {
            const int reason = errno;
            ::close(fd_);
            errno = reason;
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now; false (with errno) when the close reports a failed write.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int fd_;
};

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Follows symbolic links from path to the name they end at (which may not exist
// yet: a dangling link creates its target). False with ELOOP past 40 links.
bool FollowLinks(QByteArray* path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path->constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true; // a file, or nothing there: creating it reports any fault
        QByteArray target(std::max<qsizetype>(st.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path->constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return true;
        target.truncate(n);
        *path = target.startsWith('/') ? target : FolderOf(*path) + '/' + target;
    }
    errno = ELOOP;
    return false;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const size_t chunk = size_t(std::min<qint64>(bytes.size() - written, qint64(1) << 30));
        const ssize_t n = ::write(fd, bytes.constData() + written, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

// A save's own temporary names: ".<target name>.orv-save.<random>" beside the target.
constexpr char TempMarker[] = ".orv-save.";

QByteArray TempName(const QByteArray& target)
{
    return FolderOf(target) + "/." + NameOf(target).left(200) + TempMarker
           + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when path still names the file open at fd.
bool StillNamed(int fd, const QByteArray& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && SameFile(open, named);
}

// A save killed before its rename leaves its temporary file under its name. A
// save at work holds a lock on it: a temporary file of this user that nobody
// holds is such a leftover, and goes.
void RemoveStaleTemporaries(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith('.') || !name.contains(TempMarker))
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue; // no device is ever opened here
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0)
            fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0)
            continue;
        const Descriptor held(fd);
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

// A new file beside the target without a name, readable and writable as umask
// allows: a save killed before it is linked in leaves nothing behind. -1 with
// errno where the file system makes no such file.
int CreateUnnamedBeside(const QByteArray& target)
{
    return ::open(FolderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file at fd a temporary name beside the target.
bool LinkBeside(int fd, const QByteArray& target, QByteArray* tempPath)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = TempName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, tempPath->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
        errno = EEXIST;
    }
    const int reason = errno;
    tempPath->clear();
    errno = reason;
    return false;
}

// A new named file beside the target, readable and writable as umask allows,
// locked while the save works on it; -1 with errno.
int CreateBeside(const QByteArray& target, QByteArray* tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = TempName(target);
        const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST)
            return fd;
        if (fd < 0)
            continue;
        // Another save's clean-up may have taken it for a leftover in between.
        if (::flock(fd, LOCK_EX) == 0 && StillNamed(fd, *tempPath))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The replaced file's owner and group where the process may set them (the group
// alone where only that is allowed), then its permission bits: a change of owner
// clears the set-group-ID bit, so the mode comes last.
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
    }
    (void)::fchmod(fd, old.st_mode & 07777);
}

void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The safe replace: a complete new file renamed over the old one. On failure
// errno holds the reason and *created tells whether a new file could be made at all.
bool ReplaceWith(const QByteArray& target, const struct stat* old, const QByteArray& bytes, bool* created)
{
    const QByteArray folder = FolderOf(target);
    RemoveStaleTemporaries(folder);
    QByteArray tempPath;
    bool named = false;
    Descriptor fd(CreateUnnamedBeside(target));
    if (fd.valid()) {
        (void)::flock(fd.get(), LOCK_EX); // held once it has a name, until the rename
    } else if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ENOSPC && errno != EDQUOT) {
        // No unnamed files on this file system: a named one, which a kill may leave
        // for the next save to remove.
        fd.reset(CreateBeside(target, &tempPath));
        named = true;
    }
    *created = fd.valid();
    if (!fd.valid())
        return false;
    const auto fail = [&] {
        const int reason = errno;
        if (!tempPath.isEmpty())
            ::unlink(tempPath.constData());
        errno = reason;
        return false;
    };
    if (old)
        KeepOwnerAndMode(fd.get(), *old);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        return fail();
    if (!named && !LinkBeside(fd.get(), target, &tempPath))
        return fail();
    if (::rename(tempPath.constData(), target.constData()) != 0)
        return fail();
    // Closed only now: the lock keeps other saves' clean-up off the temporary
    // name up to the rename, and the synced bytes can no longer be lost.
    (void)fd.close();
    SyncFolder(folder);
    return true;
}

// Writes the bytes over the old file itself, then cuts it to their length. The
// room for them is reserved first: where the disk cannot give it, the old file
// stays as it was.
bool WriteInPlace(const QByteArray& target, const QByteArray& bytes, QString* notAFile)
{
    // Read access too where allowed: the C library's reservation on a file system
    // without one of its own reads the blocks it fills.
    int opened = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (opened < 0 && (errno == EACCES || errno == EPERM))
        opened = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    Descriptor fd(opened);
    if (!fd.valid())
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) { // replaced since it was checked
        *notAFile = NotAFileReason(st.st_mode);
        return false;
    }
    if (!bytes.isEmpty()) {
        int reserved = 0;
        do
            reserved = ::posix_fallocate(fd.get(), 0, off_t(bytes.size()));
        while (reserved == EINTR);
        if (reserved != 0) {
            struct stat now {};
            if (::fstat(fd.get(), &now) == 0 && now.st_size != st.st_size)
                (void)::ftruncate(fd.get(), st.st_size); // a reservation that failed part way
            errno = reserved;
            return false;
        }
    }
    return WriteAll(fd.get(), bytes) && ::ftruncate(fd.get(), off_t(bytes.size())) == 0 && ::fsync(fd.get()) == 0
           && fd.close();
}

} // namespace

QByteArray PathBytes(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsStrayByte(path, i))
            continue;
        bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
        bytes += char(path[i].unicode() - StrayByteBase);
        runStart = i + 1;
    }
    bytes += QStringView(path).mid(runStart).toUtf8();
    return bytes;
}

QString PathFromBytes(const QByteArray& bytes)
{
    QString path;
    path.reserve(bytes.size());
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n;) {
        const int length = Utf8SequenceLength(s + i, n - i);
        if (length > 0) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
        path += QChar(char16_t(StrayByteBase + s[i]));
        runStart = ++i;
    }
    path += QString::fromUtf8(bytes.constData() + runStart, n - runStart);
    return path;
}

bool PathExists(const QString& path)
{
    struct stat st {};
    return ::stat(PathBytes(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

QString WorkingFolderFile(const QString& name)
{
    QByteArray folder(PATH_MAX, Qt::Uninitialized);
    if (::getcwd(folder.data(), size_t(folder.size())) != nullptr) {
        folder.truncate(qsizetype(std::strlen(folder.constData())));
    } else {
        // Deleted (or unreachable): the system still knows the path it had.
        const ssize_t n = ::readlink("/proc/self/cwd", folder.data(), size_t(folder.size()));
        folder.truncate(n > 0 && n < folder.size() ? n : 0);
        if (folder.endsWith(" (deleted)"))
            folder.chop(10);
        if (!folder.startsWith('/'))
            folder = QByteArrayLiteral(".");
    }
    if (!folder.endsWith('/'))
        folder += '/';
    return PathFromBytes(folder + PathBytes(name));
}

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes)
{
    const QByteArray native = PathBytes(path);
    const auto refuse = [&](const char* what, const QString& reason) {
        if (error)
            *error = QCoreApplication::translate("SafeFile", what).arg(Shown(path), reason);
        return false;
    };
    const char* cannotOpen = QT_TRANSLATE_NOOP("SafeFile", "Не удалось открыть файл %1: %2");
    const char* cannotRead = QT_TRANSLATE_NOOP("SafeFile", "Не удалось прочитать файл %1: %2");

    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening a device may act on the device.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return refuse(cannotOpen, SystemReason(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(cannotOpen, NotAFileReason(st.st_mode));
    // Opened without waiting, and looked at once more, should it have been replaced meanwhile.
    Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return refuse(cannotOpen, SystemReason(errno));
    if (::fstat(fd.get(), &st) != 0)
        return refuse(cannotOpen, SystemReason(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(cannotOpen, NotAFileReason(st.st_mode));

    const qint64 limit = maxBytes < 0 ? std::numeric_limits<qint64>::max() : maxBytes;
    qint64 capacity = std::min<qint64>(limit, std::max<qint64>(st.st_size, 0) + 1); // + 1 sees the end at once
    bytes->resize(qsizetype(capacity));
    qint64 got = 0;
    while (got < limit) {
        if (got == capacity) {
            capacity = std::min<qint64>(limit, std::max<qint64>(2 * capacity, 4096));
            bytes->resize(qsizetype(capacity));
        }
        const ssize_t n = ::read(fd.get(), bytes->data() + got, size_t(capacity - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int reason = errno;
            bytes->clear();
            return refuse(cannotRead, SystemReason(reason));
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes->truncate(qsizetype(got));
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = QCoreApplication::translate("SafeFile", "Не удалось записать файл %1: %2").arg(Shown(path), reason);
        return false;
    };
    QByteArray target = PathBytes(path);
    if (!FollowLinks(&target))
        return refuse(SystemReason(errno));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return refuse(NotAFileReason(old.st_mode) + QCoreApplication::translate("SafeFile", "; ничего не записано"));
    // A file the user may not write is not replaced either, though the folder would allow it.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return refuse(SystemReason(errno));

    bool created = false;
    if (ReplaceWith(target, exists ? &old : nullptr, bytes, &created))
        return true;
    const int replaceError = errno;
    // A folder that takes no new file may still hold a file the user may write:
    // the bytes, all prepared, go into that file itself.
    if (!created && exists && (replaceError == EACCES || replaceError == EPERM)) {
        QString notAFile;
        if (WriteInPlace(target, bytes, &notAFile))
            return true;
        return refuse(notAFile.isEmpty() ? SystemReason(errno) : notAFile);
    }
    return refuse(SystemReason(replaceError));
}
