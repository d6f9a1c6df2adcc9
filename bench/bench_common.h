#pragma once
// What every benchmark of orv_bench shares: the label that names the physical
// limit it is measured against (another benchmark of the run, or the 30 ms
// period of the effects timer).
#include <benchmark/benchmark.h>

#include <QObject>
#include <QString>

#include <string>

// A control of a window found by its objectName, as the tests find them (the
// window's areas keep their controls to themselves).
template <class T> T* Control(const QObject* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Names the benchmark of the same run that measures this one's physical limit
// (bench/run prints the two side by side).
inline void Against(benchmark::State& state, const char* limit)
{
    state.SetLabel(std::string("limit: ") + limit);
}

// Labels the benchmark as work done within one tick of the 30 ms effects timer;
// bench/run prints its share of the period.
inline void AgainstTickPeriod(benchmark::State& state)
{
    state.SetLabel("limit: 30 ms tick");
}
