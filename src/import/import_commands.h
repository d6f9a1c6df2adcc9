#pragma once
// The commands of imported content, by id:
//   text.draw [text, font id, size %, spacing %, alignment 0 left / 1 centre / 2 right]
//       the text into the current frame (as a figure is); live edits of the
//       same text continue one undo step
//   text.scroll [text, font id, size %, spacing %, first frame, last frame]
//       the text run across frames first .. last (1-based, the range fields'
//       when not given), from beyond the right edge to beyond the left
//   frame.optimiseOrder  the current frame's lit paths in the order of least
//       blanked travel; the status line says the travel before and after
//   import.drawing [path, tolerance %, threshold %, smoothing %]  an SVG, DXF
//       or picture (traced) fitted into the current frame, with a message
//       saying what was simplified; the flattening tolerance in percent of the
//       drawing's size (0.01 .. 10; a picture's own 0.2 pixels when not
//       given), a picture's threshold (0 .. 100, 50) and smoothing (potrace's
//       corner threshold in percent, 0 .. 133, 100)
//   import.video [path, first frame, last frame]  a video traced frame by
//       frame into frames first .. last (1-based, the range fields' when not
//       given); VideoProgress() hears each frame and may cancel
//   show.saveSdCard [path, format 0 / 1 (1), point rate (30000)]  frames
//       0 .. LastKadr as SD-card projectors take them (sd_profile.h); an
//       other than 8.3 name is refused with a message. The show keeps its own
//       file name and format (Save as with the SD filter runs it).
#include "import/drawing_file.h"
#include "import/text_drawing.h"

#include <QVariantList>

#include <QString>

#include <functional>

class CommandTable;
void RegisterImportCommands(CommandTable& table);

// Undo steps of live text edits continue each other.
inline constexpr int TextMergeKey = 2600;

struct TextRequest {
    QString text;
    QString font;        // a font id (font_library.h); the default font when empty
    double size = 20;    // percent of the picture's height an em takes
    double spacing = 0;  // percent of an em between letters
    TextAlignment alignment = TextAlignment::Centre;
};
// The text's drawing in the show's units (nothing where the font is missing).
TextDrawing DrawTextRequest(const TextRequest& request, QString* error = nullptr);

// The import.drawing options of its arguments (after the path), the picture
// traced in the colour given.
DrawingFileOptions DrawingOptionsOf(const QVariantList& args, PointColour colour);

// Who hears a video import's progress (done, total) and may cancel (false);
// the window sets it around the command, empty otherwise.
std::function<bool(int done, int total)>& VideoProgress();
