/*
 * Declares a QWidget type that adds no behaviour, only inherited constructors.
 */
#pragma once
#include <QWidget>
class TFilmStrip : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
