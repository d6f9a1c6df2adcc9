#pragma once
// The bytes of one input file of the tool, read rather than mapped: another
// program may shorten the file while the tool decodes it, and a mapped page past
// the new end would kill the process (SIGBUS). A file that became shorter while
// it was read is refused.
#include <QByteArray>
#include <QString>

class ToolInput {
public:
    ToolInput() = default;
    ~ToolInput();
    ToolInput(const ToolInput&) = delete;
    ToolInput& operator=(const ToolInput&) = delete;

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
