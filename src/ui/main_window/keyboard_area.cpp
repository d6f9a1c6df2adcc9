/*
 * Turns mouse and keyboard presses into cue.fire and cue.release commands for the pads of one grid
 * page. The place of a character in Keys() decides both its button and its pad number, which is
 * that index plus one. The buttons do not decide whether they are down: signals from Cues() lead
 * to showPad, which reads the lit state again. Keys arrive through an event filter on the whole
 * application, and keyHeld_ pairs each press with one release.
 */
#include "ui/main_window/keyboard_area.h"

#include "document/command_table.h"
#include "live/cue_grid.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/dialogs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
constexpr int KeyboardPage = 1; // the page of the cue grid these buttons are
} // namespace

const QString& TKeyboardArea::Keys()
{
    // The string must hold KeyCount characters, with letters in upper case because eventFilter
    // compares upper-case text. Index 30 is X, so pad 31 is the first that takes an effect.
    static const QString keys = QStringLiteral("1234567890QWERTYUIOPASDFGHJKLZXCVBNM-=[];',./");
    return keys;
}

TKeyboardArea::TKeyboardArea(QWidget* page) : QObject(page), page_(page), keyHeld_(KeyCount, false)
{
    for (int i = 0; i < KeyCount; ++i) {
        const bool effect = i >= FileKeys;
        auto* key = new TSpeedButton(QStringLiteral("SpeedButtonKey%1").arg(i + 1), Keys().mid(i, 1),
                                     effect ? QCoreApplication::translate("TBaseForm", "Правая кнопка мыши - загрузка Эффекта в кнопку")
                                            : QCoreApplication::translate("TBaseForm", "Правая кнопка мыши - загрузка файла в кнопку"),
                                     page);
        // Ten buttons to a row, 48 pixels apart: i = 12, the E key, lands in column 2 of row 1 at
        // (104, 56).
        key->setGeometry(8 + (i % 10) * 48, 8 + (i / 10) * 48, 44, 44);
        key->setCheckable(true);
        key->setContextMenuPolicy(Qt::CustomContextMenu);
        const int pad = i + 1;
        connect(key, &QAbstractButton::pressed, this, [pad] { Commands().run(QStringLiteral("cue.fire"), {KeyboardPage, pad}); });
        connect(key, &QAbstractButton::released, this,
                [pad] { Commands().run(QStringLiteral("cue.release"), {KeyboardPage, pad}); });
        // A click toggles a checkable button by itself: the pad's lit state decides.
        connect(key, &QAbstractButton::clicked, this, [this, pad] { showPad(KeyboardPage, pad); });
        connect(key, &QWidget::customContextMenuRequested, this, [this, pad] { loadInto(pad); });
        buttons_.push_back(key);
    }
    connect(&Cues(), &CueGrid::padLit, this, [this](int p, int n, bool) { showPad(p, n); });
    connect(&Cues(), &CueGrid::sheetChanged, this, &TKeyboardArea::showAll);
    // Installed on the application, the filter sees keys whichever widget has the focus. Qt drops
    // it when this object is destroyed.
    qApp->installEventFilter(this);
    // Pads lit or loaded before the signals were connected are picked up here.
    showAll();
}

TSpeedButton* TKeyboardArea::button(int pad) const
{
    return pad >= 1 && pad <= KeyCount ? buttons_[size_t(pad - 1)] : nullptr;
}

void TKeyboardArea::loadInto(int pad)
{
    if (pad < 1 || pad > KeyCount)
        return;
    FileDialog dialog = pad > FileKeys
        ? FileDialog{QStringLiteral("OpenDialogCueEffect"), QCoreApplication::translate("TBaseForm", "Файлы Динамических изменений *.fls|*.fls"),
                     QStringLiteral("fls"), QString()}
        : FileDialog{QStringLiteral("OpenDialogCueFile"),
                     QCoreApplication::translate("TBaseForm", "Фильмы и кадры (*.alz *.ild *.ilz)|*.alz;*.ild;*.ilz"), QStringLiteral("alz"), QString()};
    // Nothing is loaded when the dialog is cancelled. The dialog is a local object, so each call
    // starts without a proposed file.
    if (ExecuteOpen(page_->window(), dialog))
        Commands().run(QStringLiteral("cue.load"), {KeyboardPage, pad, dialog.fileName});
}

void TKeyboardArea::showPad(int page, int pad)
{
    // Signals for other pages of the grid end here, as does a pad number without a button.
    TSpeedButton* b = page == KeyboardPage ? button(pad) : nullptr;
    if (!b)
        return;
    b->setDown(Cues().lit(page, pad));
    const Cue* cue = Cues().sheet().pad(page, pad);
    const QString hint = pad > FileKeys ? QCoreApplication::translate("TBaseForm", "Правая кнопка мыши - загрузка Эффекта в кнопку")
                                        : QCoreApplication::translate("TBaseForm", "Правая кнопка мыши - загрузка файла в кнопку");
    b->setToolTip(cue->empty() ? hint : CueCaption(*cue) + QLatin1Char('\n') + hint);
}

void TKeyboardArea::showAll()
{
    for (int pad = 1; pad <= KeyCount; ++pad)
        showPad(KeyboardPage, pad);
}

bool TKeyboardArea::eventFilter(QObject* watched, QEvent* event)
{
    (void)watched;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is skipped so that a held key fires once, and combinations with Ctrl, Alt or
    // Meta stay free for shortcuts. Shift is let through: Shift+Q still gives Q.
    if (key->isAutoRepeat() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The keys act in the main window while the page is shown, and in the cue
    // grid window, whose first page these buttons are.
    const QWidget* active = QApplication::activeWindow();
    if (!active || !((page_->isVisible() && active == page_->window()) || active->objectName() == QLatin1String("CueGridForm")))
        return false;
    // A field being typed in keeps its keys.
    const QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus)
        || qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus))
        return false;
    const QString text = key->text().toUpper();
    // The length test is needed because indexOf finds an empty text at 0, so a key without text,
    // such as an arrow, would act as pad 1.
    const qsizetype i = text.size() == 1 ? Keys().indexOf(text) : -1;
    if (i < 0)
        return false;
    const int pad = int(i) + 1;
    if (event->type() == QEvent::KeyPress) {
        if (keyHeld_[size_t(i)])
            return true; // the same press seen through another receiver
        keyHeld_[size_t(i)] = true;
        Commands().run(QStringLiteral("cue.fire"), {KeyboardPage, pad});
    } else {
        // A release without a recorded press runs no command but is still consumed.
        if (!keyHeld_[size_t(i)])
            return true;
        keyHeld_[size_t(i)] = false;
        Commands().run(QStringLiteral("cue.release"), {KeyboardPage, pad});
    }
    return true;
}
