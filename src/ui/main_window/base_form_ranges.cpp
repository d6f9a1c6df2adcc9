// Frame ranges, the geometric frame transforms and morphing: the fields show
// the document's range and type into it; the buttons run the range.* commands
// (document/range_commands.cpp).
#include "core/store.h"
#include "document/command_table.h"
#include "document/range_fields.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/undo_merge.h"

static_assert(FinishFieldMergeKey == UndoMerge::FinishField, "the finish field's steps keep their merge key");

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
    SpinEditBegKardCopy->onChange([this] {
        if (!showingRange_)
            Commands().run(QStringLiteral("range.set"), {QVariant(), QVariant(), SpinEditBegKardCopy->value()});
    });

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

void TBaseForm::ShowRangeFields()
{
    const ShowRange& r = Document().range();
    showingRange_ = true;
    for (auto [field, value] : {std::pair{SpinEditCrossBegin, r.begin}, std::pair{SpinEditCrossFinish, r.finish},
                                std::pair{SpinEditBegKardCopy, r.copyTarget}}) {
        if (field->value() != value)
            field->typeText(QString::number(value)); // a typed number stays as it was typed
    }
    showingRange_ = false;
    StatusBar1->setPanel(2, tr("Финиш: %1").arg(LastKadr + 1));
}

void TBaseForm::SpinEditCrossBeginChange()
{
    if (!showingRange_)
        Commands().run(QStringLiteral("range.set"), {SpinEditCrossBegin->value()});
}

void TBaseForm::SpinEditCrossFinishChange()
{
    if (!showingRange_)
        Commands().run(QStringLiteral("range.set"), {QVariant(), SpinEditCrossFinish->value()});
}

void TBaseForm::NormalizaciaSpinEditCross()
{
    ShowDocument::Batch batch(Document());
    NormalizeRange();
}

// ----- range commands -----

void TBaseForm::SpeedButtonSwapBegEndClick()
{
    Commands().run(QStringLiteral("range.reverse"));
}

void TBaseForm::SpeedButtonCopyGroupClick()
{
    RunMovingTapeBar("range.copy");
}

void TBaseForm::PopurMarkStartClick()
{
    Commands().run(QStringLiteral("strip.markStart"), {strip_->pointedKadr()});
}

void TBaseForm::PopurMarkFinishClick()
{
    Commands().run(QStringLiteral("strip.markFinish"), {strip_->pointedKadr()});
}

void TBaseForm::popurLastKadrClick()
{
    Commands().run(QStringLiteral("strip.setLast"), {strip_->pointedKadr()});
}

void TBaseForm::itemRepaintKadrClick()
{
    Commands().run(QStringLiteral("frame.repaint"));
}

// ----- transforms of the current frame -----

void TBaseForm::SpeedButtonMirrorGorClick()
{
    Commands().run(QStringLiteral("range.mirrorHorizontal"));
}

void TBaseForm::SpeedButtonMirrorVertClick()
{
    Commands().run(QStringLiteral("range.mirrorVertical"));
}

void TBaseForm::SpeedButtonRotateTapeClick()
{
    Commands().run(QStringLiteral("range.rotate90"));
}

void TBaseForm::SpeedButtonKadrBolseClick()
{
    Commands().run(QStringLiteral("range.bigger"));
}

void TBaseForm::SpeedButtonKadrMeneeClick()
{
    Commands().run(QStringLiteral("range.smaller"));
}

void TBaseForm::SpeedButtonSdvigLeftClick()
{
    Commands().run(QStringLiteral("range.shiftLeft"));
}

void TBaseForm::SpeedButtonSdvigRgtClick()
{
    Commands().run(QStringLiteral("range.shiftRight"));
}

void TBaseForm::SpeedButtonSdvigUpClick()
{
    Commands().run(QStringLiteral("range.shiftUp"));
}

void TBaseForm::SpeedButtonSdvigDownClick()
{
    Commands().run(QStringLiteral("range.shiftDown"));
}

// ----- morphing (a refusal is told by the window's command host) -----

void TBaseForm::SpeedButtonMorfingLinearClick()
{
    Commands().run(QStringLiteral("range.morphLinear"));
}

void TBaseForm::SpeedButtonMorfingGorClick()
{
    Commands().run(QStringLiteral("range.morphHorizontal"));
}

void TBaseForm::SpeedButtonMorfingVerticalClick()
{
    Commands().run(QStringLiteral("range.morphVertical"));
}

void TBaseForm::SpeedButtonMorfingToPointClick()
{
    Commands().run(QStringLiteral("range.morphToPoint"));
}
