// Drives the real editor for measurements and pictures outside the test suite:
//   orv-probe idle [seconds]        CPU time of the running editor, first with every
//                                   effect off, then with every effect and the animated
//                                   figure on, as a percentage of one core
//   orv-probe screenshot FILE.png   the main window with a figure on the strip and
//                                   the simulator open, grabbed from the screen
//   orv-probe guide DIR             the pictures of the user guide (DIR/*.png)
//   orv-probe seeds DIR             files written by the program's own save commands
//                                   (fuzzer seeds): DIR/show_file, figure_file,
//                                   effect_file, ini_file, ilda_file, ilda_reader
//   orv-probe start [seconds]       started as the editor starts: the time from launch
//                                   to the main window's first full drawing, memory and
//                                   threads, then the idle CPU with the simulator closed
//                                   and open (tools/start-cost)
//   orv-probe widgets FILE          the main window's widget tree, for the bare window
//                                   that tools/start-cost measures beside the editor
#include "core/language.h"
#include "core/app_settings.h"
#include "core/store.h"
#include "probe/guide_pictures.h"
#include "probe/probe_controls.h"
#include "probe/start_report.h"
#include "probe/widget_tree.h"
#include "support/scripted_dialogs.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/tape_formats.h"
#include "ui/windows/about_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/window_gl_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <iterator>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void SwitchEverythingOn()
{
    Click("SpeedButtonCucle");
    for (const char* channel : {"SpeedButtonSpeedX", "SpeedButtonSpeedY", "SpeedButtonSpeedin",
                                "SpeedButtonSpeedkolvo", "SpeedButtonSpeedCorner"})
        if (auto* b = Find<TSpeedButton>(channel); b && !b->down())
            b->click();
    if (auto* r = Find<TRadioGroup>("RadioGroupRotate"))
        r->setItemIndex(1);
    if (auto* r = Find<TRadioGroup>("RadioGroupEffekt"))
        r->setItemIndex(1);
    for (const char* box : {"CheckBoxSdwig", "CheckBoxX_Ycheng", "CheckBoxInvX", "CheckBoxInvY"})
        if (auto* c = Find<TCheckBox>(box))
            c->setChecked(true);
    if (auto* s = Find<TScrollBar>("ScrollBarBeamRotate"))
        s->setPosition(150);
}

// The simulator at the right edge of the screen, over the empty part of the main
// window beside the beam settings.
void PlaceSimulator()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = WindowGLForm->frameGeometry();
    WindowGLForm->move(screen.right() - frame.width() + 1, screen.bottom() - frame.height() - 30);
}

// A show of 100 frames for PLAY: the circle, each frame shifted a little.
void MakePlaybackShow()
{
    Click("SpeedButtonCucle");
    MadeToTape();
    for (int k = 1; k < 100; ++k)
        for (int s = 0; s < KadrSlotCount; ++s)
            Kadr(k)[s] = s < 2 * FramePointCount && s % 2 == 0 ? Kadr(0)[s] / 100 * (100 - k / 2) : Kadr(0)[s];
    LastKadr = 99;
    BaseForm->FullCinema();
}

double Measure(int seconds)
{
    const double before = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);
    return 100.0 * (CpuSeconds() - before) / (wall.elapsed() / 1000.0);
}

void WriteSeeds(const QString& root)
{
    ScriptedDialogs dialogs;
    QDir dir(root);
    for (const char* kind : {"show_file", "figure_file", "effect_file", "ini_file", "ilda_file", "ilda_reader"})
        dir.mkpath(QString::fromLatin1(kind));
    const auto save = [&](const QString& file, auto command, const QString& filter = AlzFilterName()) {
        dialogs.answerFile(dir.filePath(file), filter);
        dialogs.answerMessage(MessageButton::Yes);
        (BaseForm->*command)();
    };
    Click("SpeedButtonCucle");
    save(QStringLiteral("show_file/one.alz"), &TBaseForm::SpeedButtonSaveAsTapeClick);
    // ILDA seeds for both ILDA fuzzers: the circle, then a copy with colours and a
    // blanked jump, in each format.
    std::copy(Kadr(0), Kadr(0) + KadrSlotCount, Kadr(1));
    for (int j = 0; j < 360; ++j)
        KadrAttr(1)[j] = EncodeAttr({uint8_t(j), uint8_t(255 - j), uint8_t(j * 7), j % 90 == 0});
    LastKadr = 1;
    for (int format : {0, 1, 4, 5})
        for (const char* kind : {"ilda_file", "ilda_reader"})
            save(QStringLiteral("%1/circle%2.ild").arg(QLatin1String(kind)).arg(format),
                 &TBaseForm::SpeedButtonSaveAsTapeClick, SaveFilterOf(IldaFormat(format)));
    std::fill_n(KadrAttr(1), KadrAttrCount, 0);
    LastKadr = 0;
    save(QStringLiteral("figure_file/circle.ilz"), &TBaseForm::SpeedButtonSavePicClick);
    Click("SpeedButtonSpeedX");
    Click("SpeedButtonSpeedkolvo");
    save(QStringLiteral("effect_file/setup.fls"), &TBaseForm::SaveDinamicFigura);
    Click("SpeedButtonOffMade");
    for (int k = 1; k < KadrCount; ++k)
        std::copy(Kadr(0), Kadr(0) + KadrSlotCount, Kadr(k));
    LastKadr = MaxKadrIndex;
    save(QStringLiteral("show_file/full.alz"), &TBaseForm::SpeedButtonSaveAsTapeClick);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.filePath(QStringLiteral("ini_file")));
    BaseForm->SaveIniBlock();
    QDir::setCurrent(previous);
    for (const AskedMessage& m : dialogs.messages)
        if (m.kind == MessageKind::Error)
            std::fprintf(stderr, "orv-probe: %s\n", qPrintable(m.text));
}

} // namespace

// As the editor starts (RunOrvAnimator), then the figures tools/start-cost reads.
int ReportStart(int seconds)
{
    namespace sr = start_report;
    CreateAppWindows();
    BaseForm->showMaximized();
    sr::Print("first_drawing_ms", sr::WaitForFirstDrawing(BaseForm));
    sr::RunFor(1000);
    sr::Print("rss_kb", sr::StatusField("VmRSS"));
    sr::Print("threads", sr::StatusField("Threads"));
    sr::Print("idle_closed_pct", sr::IdlePercent(seconds));
    BaseForm->SpeedButtonGLaserClick();
    sr::RunFor(1500);
    sr::Print("rss_open_kb", sr::StatusField("VmRSS"));
    sr::Print("threads_open", sr::StatusField("Threads"));
    sr::Print("idle_open_pct", sr::IdlePercent(seconds));
    DestroyAppWindows();
    return 0;
}

int WriteWidgetTree(const char* file)
{
    CreateAppWindows();
    BaseForm->show();
    RunFor(500);
    QFile out(QString::fromLocal8Bit(file));
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && out.write(DescribeWidgetTree(BaseForm).toUtf8()) > 0 && out.flush();
    DestroyAppWindows();
    if (!written)
        std::fprintf(stderr, "orv-probe: cannot write %s\n", file);
    return written ? 0 : 1;
}

int main(int argc, char** argv)
{
    start_report::LaunchedAt();
    KeepRendererThreadsFew();
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("idle") && mode != QLatin1String("screenshot") && mode != QLatin1String("seeds")
        && mode != QLatin1String("guide") && mode != QLatin1String("start") && mode != QLatin1String("widgets")
        && mode != QLatin1String("windows")) {
        std::fprintf(stderr, "usage: orv-probe idle [seconds] | orv-probe screenshot FILE.png | orv-probe seeds DIR"
                             " | orv-probe guide DIR | orv-probe start [seconds] | orv-probe widgets FILE"
                             " | orv-probe windows DIR\n");
        return 2;
    }
    // The probe leaves the user's program settings alone: it starts from none.
    struct TemporarySettings {
        QTemporaryDir dir;
        TemporarySettings() { SetAppSettingsFile(dir.filePath(QStringLiteral("orv-animator.ini"))); }
        ~TemporarySettings() { SetAppSettingsFile(QString()); } // written while the folder exists
    } settings;
    InstallLanguage(StartLanguage(QString())); // the locale's, as the editor: LANG=en_US.UTF-8 for English
    if (mode == QLatin1String("start"))
        return ReportStart(argc > 2 ? std::max(1, atoi(argv[2])) : 10);
    if (mode == QLatin1String("widgets"))
        return WriteWidgetTree(argc > 2 ? argv[2] : "widgets.txt");
    CreateAppWindows();
    if (mode == QLatin1String("seeds")) {
        WriteSeeds(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("."));
        DestroyAppWindows();
        return 0;
    }
    // Without a window manager (Xvfb) showMaximized does nothing: take the screen.
    BaseForm->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    BaseForm->show();
    if (mode == QLatin1String("guide")) {
        RunFor(500);
        const int failed = WriteGuidePictures(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("."));
        DestroyAppWindows();
        return failed == 0 ? 0 : 1;
    }
    BaseForm->SpeedButtonGLaserClick();
    RunFor(1500); // let the windows settle

    int code = 0;
    if (mode == QLatin1String("idle")) {
        const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
        const double idle = Measure(seconds);
        MakePlaybackShow();
        Click("SpeedButtonPlay");
        const double play = Measure(seconds);
        Click("SpeedButtonPlay");
        if (auto* r = Find<TRadioGroup>("RadioGroupRotate"))
            r->setItemIndex(1);
        const double rotation = Measure(seconds);
        SwitchEverythingOn();
        const double busy = Measure(seconds);
        std::printf("platform %s, %d s each\n", qPrintable(QGuiApplication::platformName()), seconds);
        std::printf("idle, simulator open, every effect off: %.2f %% of one core\n", idle);
        std::printf("PLAY over 100 frames of 360 points, effects off: %.2f %% of one core\n", play);
        std::printf("live rotation of the current frame: %.2f %% of one core\n", rotation);
        std::printf("every effect and the animated figure on: %.2f %% of one core\n", busy);
    } else if (mode == QLatin1String("windows")) {
        // Every window alone, as the screen shows it, into DIR/<window>.png.
        const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
        MakeSampleFigures();
        BaseForm->findChild<QAction*>(QStringLiteral("itemHelp"))->trigger();
        const std::pair<const char*, QWidget*> windows[] = {
            {"main", BaseForm}, {"options", FormTools}, {"laser_output", LaserOutputForm},
            {"simulator", WindowGLForm}, {"about", AboutForm}, {"guide", GuideForm}};
        for (const auto& [name, w] : windows) {
            if (!w)
                continue;
            w->show();
            w->raise();
            RunFor(400);
            const QRect frame = w->frameGeometry();
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                            frame.height());
            if (!shot.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")))
                code = 1;
            if (w != BaseForm)
                w->hide();
        }
        // The main window once more at its design size (as built, before the
        // screen's size), where its controls stand pixel for pixel as designed.
        BaseForm->setGeometry(QRect(QPoint(0, 0), QSize(1140, 640)));
        RunFor(400);
        const QRect frame = BaseForm->frameGeometry();
        if (!QGuiApplication::primaryScreen()
                 ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                 .save(dir + QStringLiteral("/main_design.png")))
            code = 1;
    } else {
        if (argc < 3) {
            std::fprintf(stderr, "orv-probe screenshot needs a file name\n");
            return 2;
        }
        MakeSampleFigures();
        if (auto* r = Find<TRadioGroup>("RadioGroupRotate"))
            r->setItemIndex(1);
        PlaceSimulator();
        RunFor(1500);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!shot.save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "orv-probe: cannot write %s\n", argv[2]);
            code = 1;
        }
    }
    DestroyAppWindows();
    return code;
}
