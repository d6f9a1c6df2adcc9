#pragma once
// The recovery copies a quit signal leaves: one file per running editor beside
// the program's settings file, named by its process ID and a random part so that
// two editors never write the same one. A copy holds the show exactly as the
// store does (every slot and attribute of frames 0 .. LastKadr and the settings
// block), the format Save writes it in and the bytes of its file name, and the
// show's project (its file's name and what it holds: the timeline and the cue
// grid, as a project file's text), for the next start on the same machine.
#include "interchange/ilda_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// This process's own copy (written by WriteOwnRecoveryCopy).
QString OwnRecoveryCopyPath();
// Writes the show of the store as this process's copy and keeps it locked while
// the process lives, so that no start of another editor offers it before it ends.
// projectPath names the project's file (empty: none yet), project is its text
// (empty: no project part).
bool WriteOwnRecoveryCopy(const QByteArray& fileName, std::optional<IldaFormat> format, QString* error,
                          const QByteArray& projectPath = {}, const QByteArray& project = {});
// Every copy in the folder, oldest first.
QStringList RecoveryCopies();

// A copy held under a lock while the user decides about it: another editor that
// starts meanwhile passes it by.
class HeldRecoveryCopy {
public:
    explicit HeldRecoveryCopy(const QString& path);
    ~HeldRecoveryCopy();
    HeldRecoveryCopy(const HeldRecoveryCopy&) = delete;
    HeldRecoveryCopy& operator=(const HeldRecoveryCopy&) = delete;

    // False when another editor holds it or it is gone.
    bool held() const { return fd_ >= 0; }
    // Reads and checks the whole copy; false with a message that names it.
    bool read(QString* error);
    const QByteArray& fileName() const { return fileName_; } // empty: the show had no name
    std::optional<IldaFormat> format() const { return format_; }
    // The project part (empty in a copy of an earlier program or of a show without one).
    const QByteArray& projectPath() const { return projectPath_; }
    const QByteArray& project() const { return project_; }
    // Puts the show into the store: LastKadr, the settings block, the frames and
    // their attributes; what lies beyond LastKadr is cleared.
    void load() const;
    void remove();

private:
    QString path_;
    int fd_ = -1;
    QByteArray bytes_;
    QByteArray fileName_;
    std::optional<IldaFormat> format_;
    QByteArray projectPath_, project_;
    qsizetype showAt_ = 0;
};
