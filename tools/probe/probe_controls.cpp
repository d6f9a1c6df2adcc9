// The controls of the running editor, driven by name for the probe's modes.
#include "probe/probe_controls.h"

#include <QEventLoop>
#include <QTimer>

#include <iterator>

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Click(const char* name)
{
    if (auto* b = Find<TSpeedButton>(name))
        b->click();
}

void SetBar(const char* name, int value)
{
    if (auto* s = Find<TScrollBar>(name))
        s->setPosition(value);
}

void MakeSampleFigures()
{
    SetBar("ScrollBarGorzStat", 200);
    SetBar("ScrollBarVertStat", 200);
    SetBar("ScrollBarSizeInStat", 50);
    SetBar("ScrollBarPoints", 55);
    struct Sample {
        const char* kind;
        int option;
        int corners;
    };
    // One corner and a phase of half a turn make the circle round instead of a
    // Lissajous figure, and the spiral shrinks slowly enough to show its turns.
    const Sample samples[] = {{"SpeedButtonCucle", 180, 1},   {"SpeedButtonStars", 120, 5},
                              {"SpeedButtonSpiral", 120, 1}, {"SpeedButtonSetka", 120, 5},
                              {"SpeedButtonMnogoUglov", 120, 5}, {"SpeedButtonHotStat", 120, 5}};
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        if (i > 0)
            BaseForm->SpeedButtonDoubleKadrClick();
        SetBar("ScrollBarOptionStat", samples[i].option);
        SetBar("ScrollBarCornerStat", samples[i].corners);
        Click(samples[i].kind);
    }
    // The fifth frame current: the strip shows all six from its first cell.
    SetBar("ScrollBarTape", 4);
}

