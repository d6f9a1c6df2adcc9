#pragma once
// The main window's file dialogs: each one's name, filter, default extension
// and the file it proposes next. The window's command host asks through them
// (base_form_host.cpp), the figure page saves and loads its setup with two of
// them; the window and tests reach them by name only.
#include "document/show_formats.h"
#include "ui/toolkit/dialogs.h"

#include <QString>

#include <optional>

// Its texts keep the window's translation context, "TBaseForm".
class TFilesArea {
public:
    TFilesArea();
    TFilesArea(const TFilesArea&) = delete;
    TFilesArea& operator=(const TFilesArea&) = delete;

    // The dialog of that name ("OpenDialogTape", "SaveDialogStatFigura", ...); nullptr when none is.
    FileDialog* dialog(const QString& name);
    const FileDialog* dialog(const QString& name) const;
    // The seven that the commands ask through the window's host: shows, frames,
    // show projects and a project's song found again.
    FileDialog* commandDialog(const QString& name);

    // The show's save dialog proposes the document's file (once one is known) in its format;
    // the project's save dialog the project's file, else one named as the show.
    void followShowFile(const QString& fileName, std::optional<IldaFormat> format, const QString& projectPath = {});
    // The frame's save dialog proposes the frame file last read.
    void followKadrFile(const QString& path);

private:
    FileDialog OpenDialogTape, SaveDialogTape, OpenDialogPic, SaveDialogPic, OpenDialogProject, SaveDialogProject,
        OpenDialogSong;
    FileDialog OpenDialogStatFigura, SaveDialogStatFigura;
};
