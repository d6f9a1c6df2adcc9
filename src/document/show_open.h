#pragma once
// Opening a show: the one road from a file name to the store (Tape, TapeAttr,
// LastKadr, the ILDA names table) that the editor's Open and the batch tool
// both take. It reads the file safely, checks ILDA's first header before the
// whole read, decodes an .alz, .ilz or ILDA file into the store and collects
// what the reader tolerated and what the store lost of the file. It shows
// nothing: the editor puts the texts in boxes, the tool prints them.
#include <QString>
#include <QStringList>

#include <vector>

enum class ShowKind { Show, Figure, Ilda };

// Who opens: the two differ in which names they take, how far they read, what
// they leave past the last frame and in the words of their texts.
enum class ShowOpener {
    // The editor's Open: an .ild name is ILDA, every other name a show; an ILDA
    // file is read up to 1 GiB; the words of an incomplete last frame stay in
    // the frame after LastKadr; a show is lit in the drawing colour.
    Editor,
    // orv-tool: .alz, .ilz and .ild only; the whole ILDA file; the frame after
    // LastKadr cleared; a show keeps the start colour the store holds.
    Tool,
};

enum class ShowRefusal {
    None,
    UnknownKind, // a name of another kind (only the tool refuses by name)
    Unreadable,  // the system's reason: missing, not a regular file, unreadable, shortened while read
    WrongFormat, // read, but not a file of its kind
};

// One thing the reader tolerated or cut.
struct ShowQuirk {
    QString key;             // the same in every language: "no-end-header", "frames-past-1000", ...
    QString text;            // for people, translated
    int count = 1;
    qint64 firstOffset = -1; // the byte where it was first met; -1 when it has none
};

// One thing the store lost of the file.
struct ShowLoss {
    enum Kind {
        FramesPast1000, // count: the frames past the 1000th, -1 when not counted (.alz)
        FrameReduced,   // frame (from 0), points: its points in the file, count: strokes dropped
        CutShort,       // the file ends inside a frame: count the whole frames read
        ZDropped,       // a 3D frame had a Z other than 0
    };
    Kind kind;
    int count = 0;
    int frame = -1;
    int points = 0;
    friend bool operator==(const ShowLoss&, const ShowLoss&) = default;
};

struct ShowOpenResult {
    bool loaded = false;
    ShowRefusal refusal = ShowRefusal::None;
    QString reason; // the refusal for people, in the opener's words
    ShowKind kind = ShowKind::Show;
    QString formatName;            // for people, translated: "alz", "ilz", "ILDA, формат 5", ...
    int ildaFormat = 5;            // the ILDA format to write back (the file's own when it was ILDA)
    int ildaFirstFormat = -1;      // an ILDA file's format number (of its first frame)
    bool ildaMixedFormats = false; // its frames came in more than one format
    bool hasSettings = false;      // the file carried a settings block (.alz)
    int frames = 0;                // frames 0 .. LastKadr now in the store
    std::vector<ShowQuirk> quirks; // what the reader tolerated or cut
    std::vector<ShowLoss> losses;  // what the store lost of the file, in the file's order

    // The losses as orv-tool says them, one line each.
    QStringList lossLines() const;
    // The losses as the editor's Open shows them in one box; empty when it shows none.
    QString lossNotice(const QString& path) const;
};

// The kind of a name by its suffix (case-insensitive); false for another suffix.
bool ShowKindOfName(const QString& path, ShowKind* kind);

// Reads the file at path (a name whose stray bytes PathBytes gives back) into
// the store. A refusal leaves the frames, LastKadr and the names table as they
// were. The settings block changes only with an .alz file, which holds one.
ShowOpenResult OpenShow(const QString& path, ShowOpener opener);
