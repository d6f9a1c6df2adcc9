#include "ui/windows/whole_value_field.h"

#include "ui/toolkit/controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

WholeValueField::WholeValueField(TSpinEdit* field, Judge judge, std::function<void()> taken,
                                 std::function<void(const QString&)> marked)
    : QObject(field), field_(field), judge_(std::move(judge)), taken_(std::move(taken)), marked_(std::move(marked)),
      value_(field->value()), hint_(field->lineEdit()->toolTip())
{
    // The text field's last events come while the field itself is being
    // destroyed: from then on nothing here asks the field anything.
    connect(field_, &TSpinEdit::destroying, this, [this] { detach(); });
    field_->onChange([this] { textChanged(); });
    field_->lineEdit()->installEventFilter(this); // after the field's own filter: this one runs first
    // A step starts from the value in effect when the text is no whole value or was refused.
    for (const char* button : {"Up", "Down"})
        if (auto* b = field_->findChild<QToolButton*>(field_->objectName() + QLatin1String(button)))
            connect(b, &QToolButton::pressed, this, [this] {
                if (!wholeText() || refused())
                    showValueInEffect();
            });
}

std::optional<int> WholeValueField::wholeText() const
{
    bool ok = false;
    const int v = field_->text().trimmed().toInt(&ok);
    if (!ok || v < field_->minValue() || v > field_->maxValue())
        return std::nullopt;
    return v;
}

void WholeValueField::textChanged()
{
    // The user's typing waits for Enter, the leave or a step; a text set by
    // code (a step, a set value) is whole.
    if (restoring_ || detached_ || field_->lineEdit()->isModified())
        return;
    offer();
}

void WholeValueField::offer()
{
    if (detached_)
        return;
    const std::optional<int> v = wholeText();
    if (!v) {
        mark(tr("Нужно целое число от %1 до %2").arg(field_->minValue()).arg(field_->maxValue()));
        return;
    }
    if (*v != value_) {
        const Verdict verdict = judge_(*v);
        if (!verdict.take) {
            if (verdict.why.isEmpty()) {
                mark(QString());
                showValueInEffect();
            } else
                mark(verdict.why);
            return;
        }
        value_ = *v;
        mark(QString());
        if (field_->text() != QString::number(value_))
            showValueInEffect();
        taken_();
        return;
    }
    mark(QString());
    if (field_->text() != QString::number(value_))
        showValueInEffect();
}

void WholeValueField::dropTyping()
{
    mark(QString());
    if (field_->text() != QString::number(value_))
        showValueInEffect();
}

void WholeValueField::mark(const QString& why)
{
    if (why == refusal_)
        return;
    refusal_ = why;
    QLineEdit* edit = field_->lineEdit();
    edit->setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #d00000; }"));
    edit->setToolTip(why.isEmpty() ? hint_ : why);
    if (marked_)
        marked_(why);
}

void WholeValueField::showValueInEffect()
{
    restoring_ = true;
    field_->setValue(value_);
    field_->lineEdit()->setModified(false);
    restoring_ = false;
}

bool WholeValueField::eventFilter(QObject* watched, QEvent* event)
{
    if (detached_ || watched != field_->lineEdit())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            offer();
        else if ((key == Qt::Key_Up || key == Qt::Key_Down) && (!wholeText() || refused()))
            showValueInEffect(); // the field's own filter then steps from it
    } else if (event->type() == QEvent::FocusOut) {
        // As the field itself: only the focus moving to another control leaves it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason
            && reason != Qt::ActiveWindowFocusReason) {
            offer();
            if (refused())
                showValueInEffect(); // the mark stays and says why
        }
    }
    return QObject::eventFilter(watched, event);
}
