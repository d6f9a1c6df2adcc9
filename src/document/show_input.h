#pragma once
// The bytes of one show file, read rather than mapped: another
// program may shorten the file while it is decoded, and a mapped page past
// the new end would kill the process (SIGBUS). A file that became shorter while
// it was read is refused.
#include <QByteArray>
#include <QString>

class ShowInput {
public:
    ShowInput() = default;
    ~ShowInput();
    ShowInput(const ShowInput&) = delete;
    ShowInput& operator=(const ShowInput&) = delete;

    // Reads at most maxBytes (all when negative). False with a reason that names
    // the file: not a regular file, unreadable, or shorter at the end of the read
    // than at its start.
    bool read(const QString& path, qint64 maxBytes, QString* error);
    // The bytes read; valid while this input lives.
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    void* pages_ = nullptr;
    size_t pagesSize_ = 0;
};
