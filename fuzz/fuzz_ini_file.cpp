// The settings file, loaded by the INI button of the main window.
#include "core/ini_file.h"
#include "fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp& app = FuzzApp::instance();
    app.restoreKnownShow();
    app.writeInput(QString::fromLatin1(IniFileName), data, size);
    app.form()->SpeedButtonLoadInitFileClick();
    FuzzApp::checkIndices();
    // Settings never touch the frames.
    if (!app.framesUnchanged())
        std::abort();
    return 0;
}
