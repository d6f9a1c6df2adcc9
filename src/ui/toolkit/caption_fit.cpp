/*
 * Measures captions in each widget's current font and widens what is too narrow; nothing is made
 * smaller. It works on the texts and fonts of the moment, so it has to run after they are set.
 */
#include "ui/toolkit/caption_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

int CaptionWidthNeeded(QWidget* w)
{
    QString text;
    int extra = 0;
    // Check boxes and radio buttons are abstract buttons too, so they must be tested before the
    // general button case to get room for their indicator.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // Wrapped text has no single width to ask for, and rich text would be measured with its
        // markup.
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return 0;
        text = label->text();
        extra = 2 * label->frameWidth() + 2 * label->margin();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        text = box->title();
        extra = 8;
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        text = static_cast<QAbstractButton*>(w)->text();
        extra = w->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                + w->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                          nullptr, w);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!button->icon().isNull())
            return 0;
        text = button->text();
        extra = 6;
    }
    if (text.isEmpty())
        return 0;
    // The longest line decides: lines of 40 and 55 pixels on a plain button need 55 + 6 = 61.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest + extra;
}

void FitCaptionsToTexts(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Status bar panels are left at the widths set for them.
        if (w->isWindow() || qobject_cast<QStatusBar*>(w->parentWidget()))
            continue;
        const int needed = CaptionWidthNeeded(w);
        if (needed == 0)
            continue;
        QWidget* parent = w->parentWidget();
        if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0) {
            // In a layout: the group around it grows by what its inside lacks,
            // and the layout gives the room on. A group itself in a layout is left to it.
            if (parent->parentWidget() && parent->parentWidget()->layout()
                && parent->parentWidget()->layout()->indexOf(parent) >= 0)
                continue;
            const QMargins m = parent->layout()->contentsMargins();
            // With 98 pixels inside and margins of 6 and 6, 86 are available; a caption needing 96
            // widens the parent by 10. Each further child is measured against the new width, so
            // the parent ends up fitting the widest.
            const int available = parent->contentsRect().width() - m.left() - m.right();
            if (needed > available) {
                parent->resize(parent->width() + needed - available, parent->height());
                parent->layout()->setGeometry(parent->contentsRect()); // now, also on a page not shown yet
            }
            continue;
        }
        if (needed <= w->width())
            continue;
        w->resize(needed, w->height());
        if (w->maximumWidth() < needed)
            w->setMaximumWidth(needed);
    }
}
