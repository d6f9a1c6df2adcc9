#pragma once
// The laser simulator window "Иммитация лазера".
#include <QWidget>

class TWindowGLForm : public QWidget {
    Q_OBJECT
public:
    explicit TWindowGLForm(QWidget* parent = nullptr);
    // Makes the next refresh tick redraw (slot 1 of the simulator cache := 10000000).
    void forceRedraw();
};

extern TWindowGLForm* WindowGLForm;
