/*
 * Reads a show file by one of two routes: an expected size of 2 MB or more goes into an anonymous
 * mapping that the object owns, anything else through ReadWholeFile. Either way bytes() hands out
 * the result.
 */
#include "document/show_input.h"

#include "core/safe_file.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t HugePage = size_t(2) << 20;

QString BecameShorter(const QString& path)
{
    return QCoreApplication::translate("OrvTool", "Файл %1 стал короче, пока его читали: файл не прочитан")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

// bytes_ may point into these pages, but a raw-data QByteArray doesn't own them, so its later
// destruction is harmless.
ShowInput::~ShowInput()
{
    if (pages_)
        ::munmap(pages_, pagesSize_);
}

bool ShowInput::read(const QString& path, qint64 maxBytes, QString* error)
{
    const QByteArray native = PathBytes(path);
    struct stat st {};
    const bool regular = ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
    // A 5 MB file with a limit of 1 MB expects 1 MB and takes the ordinary route.
    const qint64 expected = !regular ? 0 : maxBytes < 0 ? qint64(st.st_size) : std::min<qint64>(maxBytes, st.st_size);
    // O_NONBLOCK keeps the open from hanging if a FIFO has replaced the file since stat; fstat
    // then checks what was really opened.
    const int fd = regular && size_t(expected) >= HugePage
                       ? ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        // A small file, or one that is not a regular file (refused there with
        // its reason): the ordinary whole-file read.
        if (!ReadWholeFile(path, &bytes_, error, maxBytes))
            return false;
        if (bytes_.size() < expected) {
            *error = BecameShorter(path);
            return false;
        }
        return true;
    }
    // A large file goes into huge pages: 8 page faults for 16 MB rather than
    // 4096, which would cost more than the read itself.
    pagesSize_ = (size_t(expected) + HugePage - 1) / HugePage * HugePage;
    // The size is rounded up to whole huge pages: 5 MB takes 6 MB.
    void* pages = ::mmap(nullptr, pagesSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        ::close(fd);
        pagesSize_ = 0;
        return ReadWholeFile(path, &bytes_, error, maxBytes);
    }
    // From here the destructor releases the mapping, so the failure returns below leave it alone.
    pages_ = pages;
    ::madvise(pages_, pagesSize_, MADV_HUGEPAGE);
    char* to = static_cast<char*>(pages_);
    qint64 got = 0;
    // One read may deliver less than asked; bytes beyond the expected size are not read.
    while (got < expected) {
        const ssize_t n = ::read(fd, to + got, size_t(expected - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, since close may overwrite errno.
            const int reason = errno;
            ::close(fd);
            *error = QCoreApplication::translate("SafeFile", "Не удалось прочитать файл %1: %2")
                         .arg(QDir::toNativeSeparators(path), qt_error_string(reason));
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got < expected) {
        *error = BecameShorter(path);
        return false;
    }
    // Wraps the pages without copying them.
    bytes_ = QByteArray::fromRawData(to, qsizetype(got));
    return true;
}
