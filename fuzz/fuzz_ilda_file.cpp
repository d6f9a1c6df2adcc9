// The ILDA file, opened through the main window's Open command.
#include "core/store.h"
#include "fuzz_app.h"
#include "interchange/ilda_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp& app = FuzzApp::instance();
    app.restoreKnownShow();
    app.writeInput(QStringLiteral("input.ild"), data, size);
    app.dialogs().answerFile(app.path(QStringLiteral("input.ild")));
    app.form()->SpeedButtonLoadTapeClick();
    FuzzApp::checkIndices();
    IldaFile file;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (ReadIlda(bytes, &file) != IldaRead::Loaded) {
        // Refused: the show and its last frame stay as they were, and a message says so.
        if (!app.framesUnchanged() || LastKadr != app.knownLast() || app.dialogs().messages.isEmpty())
            std::abort();
        return 0;
    }
    if (LastKadr != int(std::min<size_t>(file.frames.size(), KadrCount)) - 1)
        std::abort();
    for (int k = 0; k <= LastKadr; ++k)
        if (KadrLeng(k) < 0 || KadrLeng(k) > MaxPointIndex)
            std::abort();
    return 0;
}
