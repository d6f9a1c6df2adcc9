#pragma once
// What every loader harness shares: the real program started once on the
// offscreen platform in a temporary working directory, a known show to start
// each input from, and the invariants checked after each input.
#include "state/lasting_state.h"
#include "core/store.h"
#include "support/scripted_dialogs.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

class FuzzApp {
public:
    static FuzzApp& instance()
    {
        static FuzzApp app;
        return app;
    }

    TBaseForm* form() const { return BaseForm; }
    ScriptedDialogs& dialogs() { return dialogs_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    void writeInput(const QString& name, const uint8_t* data, size_t size) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // Puts the known show back: a few frames with figures, frame 1 current.
    void restoreKnownShow()
    {
        std::memcpy(Tape, knownTape_.data(), sizeof(Tape));
        LastKadr = knownLast_;
        CurrentKadr = knownCurrent_;
        TapeToMade(CurrentKadr);
        BaseForm->MarkShowSaved(); // Open goes straight to its dialog, without the question about changes
        dialogs_.messages.clear();
        dialogs_.fileDialogs.clear();
        dialogs_.files.clear();
    }

    bool framesUnchanged() const
    {
        return std::memcmp(Tape + SettingsSlotCount, knownTape_.data() + SettingsSlotCount,
                           sizeof(int32_t) * (TapeSlotCount - SettingsSlotCount)) == 0;
    }
    int32_t knownLast() const { return knownLast_; }

    static void checkIndices()
    {
        if (CurrentKadr < 0 || CurrentKadr > MaxKadrIndex || LastKadr < 0 || LastKadr > MaxKadrIndex)
            std::abort();
    }

private:
    FuzzApp()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        QDir::setCurrent(dir_.path());
        ResetLastingState();
        CreateAppWindows();
        for (int k = 0; k < 4; ++k) {
            int32_t* frame = Kadr(k);
            for (int p = 0; p <= 100 * (k + 1); ++p) {
                frame[2 * p] = int32_t((p - 50) * 1000000LL * (k + 1));
                frame[2 * p + 1] = (p % 17 - 8) * 9000000;
            }
            frame[LengSlot] = 100 * (k + 1);
        }
        LastKadr = 3;
        CurrentKadr = 1;
        knownTape_.assign(Tape, Tape + TapeSlotCount);
        knownLast_ = LastKadr;
        knownCurrent_ = CurrentKadr;
    }

    std::unique_ptr<QApplication> app_;
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    std::vector<int32_t> knownTape_;
    int32_t knownLast_ = 0, knownCurrent_ = 0;
};

// The program starts before the first input, so its start-up is not mistaken for
// the coverage of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzApp::instance();
    return 0;
}
