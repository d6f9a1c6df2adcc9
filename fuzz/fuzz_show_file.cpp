// The show file, opened through the main window's Open command.
#include "core/show_file.h"
#include "fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp& app = FuzzApp::instance();
    app.restoreKnownShow();
    app.writeInput(QStringLiteral("input.alz"), data, size);
    app.dialogs().answerFile(app.path(QStringLiteral("input.alz")));
    app.form()->SpeedButtonLoadTapeClick();
    FuzzApp::checkIndices();
    if (qint64(size) < ShowMinBytes) {
        // Refused: the show and its last frame stay as they were.
        if (!app.framesUnchanged() || LastKadr != app.knownLast() || app.dialogs().messages.isEmpty())
            std::abort();
    }
    return 0;
}
