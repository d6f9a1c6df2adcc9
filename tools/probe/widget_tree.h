#pragma once
// A window's widget tree as text, and a bare window of plain Qt widgets built
// from it: the same kinds of widgets, at the same places, with the same texts,
// icons' sizes and fonts, but none of the program behind them. One line a
// widget, in tree order:
//   depth TAB kind TAB x TAB y TAB width TAB height TAB visible TAB state TAB
//   icon size TAB font TAB background TAB text TAB items (separated by \x1f) TAB
//   object name
// kind is the nearest plain Qt class (QToolButton, QLabel, QTabWidget, ...);
// "Page" stands for a page of the tab widget above it, "Content" for the widget
// inside the scroll area above it (its least size as its size). Qt's own inner
// widgets (tab bars, spin-box editors, tool-bar handles) are left to Qt.
#include <QString>

class QWidget;

QString DescribeWidgetTree(const QWidget* top);
// The bare window (a plain QWidget of the top's size), or nullptr for a text
// that describes no window. A button with an icon gets iconFolder/<object
// name>.svg where that file exists (loaded as any Qt program loads an icon
// file), otherwise a plain square of the icon's size.
QWidget* BuildBareWindow(const QString& description, const QString& iconFolder = QString());
