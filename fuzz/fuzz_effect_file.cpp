// The animated-figure set-up, loaded through the figure page's load button.
#include "fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp& app = FuzzApp::instance();
    app.restoreKnownShow();
    app.writeInput(QStringLiteral("input.fls"), data, size);
    app.dialogs().answerFile(app.path(QStringLiteral("input.fls")));
    app.form()->LoadDinamicFigura();
    FuzzApp::checkIndices();
    if (MadeBuffer[LengSlot] < 0 || MadeBuffer[LengSlot] > MaxPointIndex) {
        // Every generator keeps its figure inside the frame.
        if (app.form()->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonOffMade"))->down() == false)
            std::abort();
    }
    if (size < 256) {
        // Refused: nothing applied, the frames as they were, the reason shown.
        if (!app.framesUnchanged() || app.dialogs().messages.isEmpty())
            std::abort();
    }
    // A few effects ticks with whatever the file switched on.
    for (int i = 0; i < 3; ++i)
        app.form()->TimerEffectsTimer();
    FuzzApp::checkIndices();
    return 0;
}
