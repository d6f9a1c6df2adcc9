// Drives the real editor for measurements and pictures outside the test suite:
//   orv-probe idle [seconds]        CPU time of the running editor, first with every
//                                   effect off, then with every effect and the animated
//                                   figure on, as a percentage of one core
//   orv-probe screenshot FILE.png   the main window with a figure on the strip and
//                                   the simulator open, grabbed from the screen
#include "ui/application.h"
#include "ui/base_form.h"
#include "ui/window_gl_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class T> T* Find(const char* name)
{
    T* w = BaseForm->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        std::fprintf(stderr, "orv-probe: no control %s\n", name);
    return w;
}

void Click(const char* name)
{
    if (auto* b = Find<TSpeedButton>(name))
        b->click();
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

double Measure(int seconds)
{
    const double before = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);
    return 100.0 * (CpuSeconds() - before) / (wall.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("idle") && mode != QLatin1String("screenshot")) {
        std::fprintf(stderr, "usage: orv-probe idle [seconds] | orv-probe screenshot FILE.png\n");
        return 2;
    }
    CreateAppWindows();
    BaseForm->showMaximized();
    BaseForm->SpeedButtonGLaserClick();
    RunFor(1500); // let the windows settle

    int code = 0;
    if (mode == QLatin1String("idle")) {
        const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
        const double idle = Measure(seconds);
        SwitchEverythingOn();
        const double busy = Measure(seconds);
        std::printf("platform %s, %d s each\n", qPrintable(QGuiApplication::platformName()), seconds);
        std::printf("idle, simulator open, every effect off: %.2f %% of one core\n", idle);
        std::printf("every effect and the animated figure on: %.2f %% of one core\n", busy);
    } else {
        if (argc < 3) {
            std::fprintf(stderr, "orv-probe screenshot needs a file name\n");
            return 2;
        }
        Click("SpeedButtonCucle");
        BaseForm->SpeedButtonDoubleKadrClick();
        Click("SpeedButtonStars");
        BaseForm->SpeedButtonDoubleKadrClick();
        Click("SpeedButtonSpiral");
        if (auto* r = Find<TRadioGroup>("RadioGroupRotate"))
            r->setItemIndex(1);
        WindowGLForm->move(BaseForm->geometry().right() - 300, BaseForm->geometry().top() + 120);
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
