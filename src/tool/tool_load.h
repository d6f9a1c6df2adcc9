#pragma once
// The batch tool reads every file kind into the store exactly as the editor's
// Open does (Tape, TapeAttr, LastKadr), so every later step reads the frames
// where the editor keeps them.
#include <QString>
#include <QStringList>

enum class ToolFormat { Show, Figure, Ilda };

struct ToolLoad {
    ToolFormat format = ToolFormat::Show;
    QString formatName;   // "alz", "ilz", "ILDA, формат 5", ...
    int ildaFormat = 5;   // the ILDA format to write back when none is asked for
    bool hasSettings = false; // the file carried a settings block (.alz)
    QStringList quirks;   // what the reader tolerated or cut
    QStringList losses;   // what the store lost of the file, one line each (convert says them)
};

// The file kind of a name by its suffix (case-insensitive); false for another suffix.
bool ToolFormatOfName(const QString& path, ToolFormat* format);

// Clears the store, then reads the file into it: a show into frames 0 .. LastKadr,
// a figure into frame 0. Without a settings block in the file the settings are
// the controls' design values. On refusal returns false with a reason that names
// the file; the store is then empty.
bool LoadIntoStore(const QString& path, ToolLoad* load, QString* error);
