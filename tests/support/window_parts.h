#pragma once
// A window's parts as a test reaches them: by objectName, as a user's tool or
// a screen reader would, never by the window's members.
#include "ui/toolkit/controls.h"

#include <QGroupBox>
#include <QMenu>
#include <QObject>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QString>
#include <gtest/gtest.h>

// The child of that objectName and type in window; a test failure when there is none.
template <class T> T* Part(const QObject* window, const char* name)
{
    T* part = window->findChild<T*>(QString::fromLatin1(name));
    if (!part)
        ADD_FAILURE() << "no part named " << name << " in " << window->objectName().toStdString();
    return part;
}

// The main window's status line ("StatusBar1") and its panel i.
inline TStatusPanels* StatusLine(const QObject* window) { return Part<TStatusPanels>(window, "StatusBar1"); }
inline QString StatusPanel(const QObject* window, int i)
{
    const TStatusPanels* line = StatusLine(window);
    return line ? line->panel(i) : QString();
}
