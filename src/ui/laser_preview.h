/*
 * A plain QWidget subclass that adds only its own Qt class identity.
 */
#pragma once
#include <QWidget>
class TLaserPreview : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
