// The figure file, inserted through the main window's insert command, with the
// insert option taken from the first byte.
#include "core/figure_file.h"
#include "fuzz_app.h"
#include "ui/windows/form_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp& app = FuzzApp::instance();
    app.restoreKnownShow();
    FormTools->CheckBoxInsertKadr->setChecked(size > 0 && (data[0] & 1));
    int32_t madeBefore[KadrSlotCount];
    std::memcpy(madeBefore, MadeBuffer, sizeof(madeBefore));
    app.writeInput(QStringLiteral("input.ilz"), data, size);
    app.dialogs().answerFile(app.path(QStringLiteral("input.ilz")));
    app.form()->SpeedButtonOpenInsertKadrClick();
    FuzzApp::checkIndices();
    if (!IsFigureFileSize(qint64(size))) {
        // Refused: no frame moved, the working frame as it was.
        if (!app.framesUnchanged() || std::memcmp(madeBefore, MadeBuffer, sizeof(madeBefore)) != 0)
            std::abort();
    }
    return 0;
}
