// Frame ranges, the geometric frame transforms and morphing.
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/morphing.h"
#include "edit/rotate_xy.h"
#include "edit/tape_ranges.h"
#include "edit/transforms.h"
#include "edit/undo_history.h"
#include "ui/main_window/undo_merge.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"

#include <QCoreApplication>

#include <algorithm>

void TBaseForm::buildRanges()
{
    GroupBox1 = new QGroupBox(tr("От кадра  До кадра         B кадр "), TabSheetCinema);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 90, 260, 60);
    const QString finishHint = tr("Последний кадр, на котором закончится преобразование");
    SpinEditCrossBegin = new TSpinEdit(QStringLiteral("SpinEditCrossBegin"), 1, 990, 1,
                                       tr("Первый кадр, с которого начнется преобразование"), GroupBox1);
    SpinEditCrossFinish = new TSpinEdit(QStringLiteral("SpinEditCrossFinish"), 3, 1000, 3, finishHint, GroupBox1);
    SpinEditBegKardCopy = new TSpinEdit(QStringLiteral("SpinEditBegKardCopy"), 3, 1090, 4, finishHint, GroupBox1);
    SpinEditCrossBegin->setGeometry(8, 26, 72, 22);
    SpinEditCrossFinish->setGeometry(92, 26, 72, 22);
    SpinEditBegKardCopy->setGeometry(176, 26, 72, 22);
    SpinEditCrossBegin->onChange([this] { SpinEditCrossBeginChange(); });
    SpinEditCrossFinish->onChange([this] { SpinEditCrossFinishChange(); });

    GroupBox2 = new QGroupBox(tr("Сплайны "), TabSheetCinema);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 158, 260, 60);
    // The buttons carry small glyphs instead of captions.
    const auto addButton = [this](const char* name, const char* glyph, const char* hint, int i) {
        auto* button = new TSpeedButton(QString::fromLatin1(name), QString(), tr(hint), GroupBox2);
        button->setText(QString::fromUtf8(glyph));
        button->setGeometry(8 + i * 34, 22, 30, 30);
        return button;
    };
    SpeedButtonMorfingLinear =
        addButton("SpeedButtonMorfingLinear", "╱", QT_TR_NOOP("Выполнить линейный сплайн между кадрами"), 0);
    SpeedButtonMorfingGor = addButton("SpeedButtonMorfingGor", "—", QT_TR_NOOP("Уменьшить фигуру до горизонтальной линии"), 1);
    SpeedButtonMorfingVertical =
        addButton("SpeedButtonMorfingVertical", "│", QT_TR_NOOP("Уменьшить фигуру до вертикальной лини"), 2);
    SpeedButtonMorfingToPoint = addButton("SpeedButtonMorfingToPoint", "•", QT_TR_NOOP("Уменьшить фигуру до точки"), 3);
    SpeedButton15 = addButton("SpeedButton15", "", "", 4);
    SpeedButton16 = addButton("SpeedButton16", "", "", 5);
    SpeedButton17 = addButton("SpeedButton17", "", "", 6);
    SpeedButton16->setEnabled(false);
    SpeedButton17->setEnabled(false);
    SpeedButtonMorfingLinear->onClick([this] { SpeedButtonMorfingLinearClick(); });
    SpeedButtonMorfingGor->onClick([this] { SpeedButtonMorfingGorClick(); });
    SpeedButtonMorfingVertical->onClick([this] { SpeedButtonMorfingVerticalClick(); });
    SpeedButtonMorfingToPoint->onClick([this] { SpeedButtonMorfingToPointClick(); });
}

// ----- the range fields -----

namespace {
// A typed value may be any int: the sums of the rules are formed in 64 bits.
int64_t Read(const TSpinEdit* field)
{
    return field->value();
}

void Set(TSpinEdit* field, int64_t v)
{
    field->setValue(int(std::clamp<int64_t>(v, field->minValue(), field->maxValue())));
}
} // namespace

void TBaseForm::SpinEditCrossBeginChange()
{
    if (Read(SpinEditCrossBegin) >= Read(SpinEditCrossFinish) - 1)
        Set(SpinEditCrossFinish, Read(SpinEditCrossBegin) + 2);
}

void TBaseForm::SpinEditCrossFinishChange()
{
    if (Read(SpinEditCrossBegin) >= Read(SpinEditCrossFinish) - 1)
        Set(SpinEditCrossBegin, Read(SpinEditCrossFinish) - 2);
    // A typed end can be any number: the show still ends inside the tape.
    UndoStep step(QT_TR_NOOP("Установить последний кадр "), UndoMerge::FinishField);
    LastKadr = ClampKadr(Read(SpinEditCrossFinish) - 1);
    StatusBar1->setPanel(2, tr("Финиш: %1").arg(LastKadr + 1));
    if (Read(SpinEditCrossFinish) >= Read(SpinEditBegKardCopy))
        Set(SpinEditBegKardCopy, Read(SpinEditCrossFinish) + 1);
}

void TBaseForm::NormalizaciaSpinEditCross()
{
    if (SpinEditCrossBegin->value() <= 0)
        SpinEditCrossBegin->setValue(0);
    if (SpinEditCrossFinish->value() <= 0)
        SpinEditCrossFinish->setValue(2);
    if (SpinEditCrossFinish->value() >= LastKadr + 1)
        Set(SpinEditCrossFinish, int64_t(LastKadr) + 1);
    if (SpinEditCrossBegin->value() > SpinEditCrossFinish->value()) {
        const int b = SpinEditCrossBegin->value();
        const int f = SpinEditCrossFinish->value();
        SpinEditCrossBegin->setValue(f);
        SpinEditCrossFinish->setValue(b);
    }
    if (SpinEditBegKardCopy->value() <= 0)
        SpinEditBegKardCopy->setValue(0);
    if (SpinEditBegKardCopy->value() <= SpinEditCrossFinish->value())
        Set(SpinEditBegKardCopy, Read(SpinEditCrossFinish) + 1);
}

// ----- range commands -----

void TBaseForm::SpeedButtonSwapBegEndClick()
{
    UndoStep step(QT_TR_NOOP("Перевернуть пленку "));
    NormalizaciaSpinEditCross();
    step.kadrs(SpinEditCrossBegin->value() - 1, SpinEditCrossFinish->value() - 1);
    ReverseKadrRange(SpinEditCrossBegin->value() - 1, SpinEditCrossFinish->value() - 1);
    FullCinema();
}

void TBaseForm::SpeedButtonCopyGroupClick()
{
    UndoStep step(QT_TR_NOOP("Копировать группу кадров"));
    NormalizaciaSpinEditCross();
    const int b = SpinEditCrossBegin->value() - 1;
    const int f = SpinEditCrossFinish->value() - 1;
    const int t = SpinEditBegKardCopy->value() - 1;
    step.kadrs(t, int64_t(t) + (int64_t(f) - b));
    LastKadr = CopyKadrRange(b, f, t);
    if (FormTools && FormTools->CheckBoxSpringCopyGroup->isChecked())
        CurrentKadr = ClampKadr(int64_t(SpinEditBegKardCopy->value()) - 1);
    ScrollBarTape->setPosition(CurrentKadr);
    FullCinema();
}

namespace {
// After a mark: the ends in order and apart, for what the change rules leave
// (a typed end of 1 or less with the begin at 1).
void OrderMarkedEnds(TSpinEdit* begin, TSpinEdit* finish)
{
    if (finish->value() < begin->value()) {
        const int f = finish->value();
        const int b = begin->value();
        finish->setValue(b);
        begin->setValue(f);
    }
    if (finish->value() == begin->value())
        Set(finish, Read(begin) + 1);
}
} // namespace

void TBaseForm::PopurMarkStartClick()
{
    Set(SpinEditCrossBegin, int64_t(PointedKadr) + 1);
    OrderMarkedEnds(SpinEditCrossBegin, SpinEditCrossFinish);
}

void TBaseForm::PopurMarkFinishClick()
{
    Set(SpinEditCrossFinish, int64_t(PointedKadr) + 1);
    OrderMarkedEnds(SpinEditCrossBegin, SpinEditCrossFinish);
}

void TBaseForm::popurLastKadrClick()
{
    UndoStep step(QT_TR_NOOP("Установить последний кадр "));
    LastKadr = ClampKadr(PointedKadr);
    FullCinema();
}

void TBaseForm::itemRepaintKadrClick()
{
    // The frames of the range, as the fields stand, that belong to the show; when
    // none does, the current frame.
    int64_t b = std::max<int64_t>(Read(SpinEditCrossBegin) - 1, 0);
    int64_t f = std::min<int64_t>(Read(SpinEditCrossFinish) - 1, LastKadr);
    if (b > f)
        b = f = CurrentKadr;
    UndoStep step(QT_TR_NOOP("Перекрасить"));
    step.kadrs(b, f);
    RepaintKadrRange(b, f);
    if (CurrentKadr >= b && CurrentKadr <= f)
        TapeToMade(CurrentKadr); // the working frame shows the new colour
    FullCinema();
}

// ----- transforms of the current frame -----

namespace {
int32_t SettingSlot(int slot)
{
    return SettingsBlock[slot];
}

void RaiseLastToCurrent()
{
    if (CurrentKadr > LastKadr)
        LastKadr = ClampKadr(CurrentKadr);
}
} // namespace

void TBaseForm::SpeedButtonMirrorGorClick()
{
    UndoStep step(QT_TR_NOOP("Горизонтальное зеркало "));
    step.kadr(ClampKadr(CurrentKadr));
    MirrorKadrX(CurrentKadr);
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonMirrorVertClick()
{
    UndoStep step(QT_TR_NOOP("Вертикальное зеркало "));
    step.kadr(ClampKadr(CurrentKadr));
    MirrorKadrY(CurrentKadr);
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonRotateTapeClick()
{
    UndoStep step(QT_TR_NOOP("Поворот кадра"));
    step.kadr(ClampKadr(CurrentKadr));
    SetRotateScales(1.0L, 1.0L);
    RotateAreaTape(RotationAngle(SettingSlot(Slot::FrameRotateAngle)));
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonKadrBolseClick()
{
    UndoStep step(QT_TR_NOOP("Увеличить"));
    step.kadr(ClampKadr(CurrentKadr));
    const long double factor = EnlargeFactor(SettingSlot(Slot::FrameSizeStep));
    SetRotateScales(factor, factor);
    RotateAreaTape(0);
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonKadrMeneeClick()
{
    UndoStep step(QT_TR_NOOP("Уменьшить "));
    step.kadr(ClampKadr(CurrentKadr));
    const long double factor = ShrinkFactor(SettingSlot(Slot::FrameSizeStep));
    SetRotateScales(factor, factor);
    RotateAreaTape(0);
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonSdvigLeftClick()
{
    UndoStep step(QT_TR_NOOP("Сдвинуть влево"));
    step.kadr(ClampKadr(CurrentKadr));
    RaiseLastToCurrent();
    ShiftKadr(CurrentKadr, -ShiftDistance(SettingSlot(Slot::FrameShiftStep)), 0);
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonSdvigRgtClick()
{
    UndoStep step(QT_TR_NOOP("Сдвинуть вправо"));
    step.kadr(ClampKadr(CurrentKadr));
    RaiseLastToCurrent();
    ShiftKadr(CurrentKadr, ShiftDistance(SettingSlot(Slot::FrameShiftStep)), 0);
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonSdvigUpClick()
{
    UndoStep step(QT_TR_NOOP("Сдвинуть вверх"));
    step.kadr(ClampKadr(CurrentKadr));
    RaiseLastToCurrent();
    ShiftKadr(CurrentKadr, 0, -ShiftDistance(SettingSlot(Slot::FrameShiftStep)));
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonSdvigDownClick()
{
    UndoStep step(QT_TR_NOOP("Сдвинуть вниз "));
    step.kadr(ClampKadr(CurrentKadr));
    RaiseLastToCurrent();
    ShiftKadr(CurrentKadr, 0, ShiftDistance(SettingSlot(Slot::FrameShiftStep)));
    TapeToMade(CurrentKadr);
    FullCinema();
}

// ----- morphing -----

namespace {
bool RunMorfing(QWidget* parent, int a, int b)
{
    if (Morfing(a, b))
        return true;
    ShowMessage(parent, MessageKind::Error,
                QCoreApplication::translate("TBaseForm", "Невозможно выполнить морфинг,\n\rбез промежуточного кадра."),
                {MessageButton::Ok});
    return false;
}
} // namespace

namespace {
// A range with no frame in between leaves even the end frame as it was.
bool HasFrameBetween(int a, int b)
{
    return int64_t(ClampKadr(b)) - ClampKadr(a) >= 2;
}
} // namespace

void TBaseForm::SpeedButtonMorfingLinearClick()
{
    UndoStep step(QT_TR_NOOP("Морфинг"));
    NormalizaciaSpinEditCross();
    const int a = SpinEditCrossBegin->value() - 1;
    const int b = SpinEditCrossFinish->value() - 1;
    if (HasFrameBetween(a, b))
        step.kadrs(ClampKadr(a) + 1, ClampKadr(b) - 1);
    RunMorfing(this, a, b);
    FullCinema();
}

static void FlattenAndMorph(TBaseForm* form, TSpinEdit* begin, TSpinEdit* finish, FlattenKind kind)
{
    UndoStep step(QT_TR_NOOP("Морфинг"));
    form->NormalizaciaSpinEditCross();
    const int a = begin->value() - 1;
    const int b = finish->value() - 1;
    if (HasFrameBetween(a, b)) {
        step.kadrs(ClampKadr(a) + 1, ClampKadr(b));
        FlattenKadr(a, b, kind);
    }
    RunMorfing(form, a, b);
    form->FullCinema();
}

void TBaseForm::SpeedButtonMorfingGorClick()
{
    FlattenAndMorph(this, SpinEditCrossBegin, SpinEditCrossFinish, FlattenKind::Horizontal);
}

void TBaseForm::SpeedButtonMorfingVerticalClick()
{
    FlattenAndMorph(this, SpinEditCrossBegin, SpinEditCrossFinish, FlattenKind::Vertical);
}

void TBaseForm::SpeedButtonMorfingToPointClick()
{
    FlattenAndMorph(this, SpinEditCrossBegin, SpinEditCrossFinish, FlattenKind::Point);
}
