#pragma once
// The controls of the running editor, driven by name for the probe's modes.
#include "ui/application.h"
#include "ui/main_window/base_form.h"

#include <cstdio>

// Runs the event loop for ms milliseconds.
void RunFor(int ms);

template <class T> T* Find(const char* name)
{
    T* w = BaseForm->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        std::fprintf(stderr, "orv-probe: no control %s\n", name);
    return w;
}

void Click(const char* name);
void SetBar(const char* name, int value);
// Figures of several kinds in consecutive frames, with sizes that fill the strip.
void MakeSampleFigures();
