// The figure page in the window: its handlers are the entry points into the
// figure commands and the figure area (figure_area.*), which owns the controls.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/figure_commands.h"
#include "document/figure_making.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "figures/dinamic_figura.h"
#include "figures/figure_page.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/figure_area.h"
#include "ui/main_window/files_area.h"

#include <QCoreApplication>

#include <array>
#include <cstring>

namespace {
} // namespace

void TBaseForm::buildFigures()
{
    using Kind = void (TBaseForm::*)();
    static constexpr Kind kinds[9] = {
        &TBaseForm::SpeedButtonOffMadeClick,   &TBaseForm::SpeedButtonCucleClick,
        &TBaseForm::SpeedButtonSpiralClick,    &TBaseForm::SpeedButtonSetkaClick,
        &TBaseForm::SpeedButtonMnogoUglovClick, &TBaseForm::SpeedButtonStarsClick,
        &TBaseForm::SpeedButtonPikaFigClick,   &TBaseForm::SpeedButtonHotStatClick,
        &TBaseForm::SpeedButtonMadeSinusClick,
    };
    figures_ = std::make_unique<TFigureArea>(
        TabSheetFigures,
        TFigureArea::Actions{
            [this](int kind) { (this->*kinds[kind])(); },
            [this](int channel, bool on) { runFigureCommand(DinamicChannelCommands[channel], {on}); },
            [this] { SpeedButtonFigureColourClick(); },
            [this] { SpeedButtonOffallClick(); },
            [this] { SpeedButtonSaveeffectClick(); },
            [this] { SpeedButtonLoadEffectClick(); },
        });
    connect(&Document(), &ShowDocument::changed, this, [this](const ShowChanges& what) {
        if (what.has(ShowPart::Figures) || what.hasSlot(Slot::FigureKind))
            ShowFigurePage();
    });
}

void TBaseForm::SpeedButtonFigureColourClick()
{
    const PointColour now = Document().drawingColour();
    const std::optional<QColor> chosen = ChooseColour(this, QColor(now.r, now.g, now.b), tr("Цвет фигуры"));
    if (chosen)
        runFigureCommand("figure.colour", {*chosen});
}

void TBaseForm::ShowDrawingColour()
{
    figures_->showDrawingColour();
}

bool TBaseForm::runFigureCommand(const char* id, const QVariantList& args)
{
    (void)TakeFigureMade(); // what a command run elsewhere made is not this one's to say
    const qsizetype told = Commands().host().messages.size();
    const bool done = Commands().run(QString::fromLatin1(id), args);
    // What the headless host was told shows here until the window answers as the host.
    const QStringList& messages = Commands().host().messages;
    for (qsizetype i = told; i < messages.size(); ++i)
        showFileError(messages[i]);
    if (const char* made = TakeFigureMade())
        info(tr(made));
    return done;
}

void TBaseForm::ShowFigurePage()
{
    figures_->showPage();
}

void TBaseForm::FigureStepCovers(UndoStep& step)
{
    ::FigureStepCovers(step);
}

void TBaseForm::FigureGreate()
{
    ReleasePlay(); // the end of a playback may move the current frame
    info(tr(MakeFigure()));
}

void TBaseForm::SpeedButtonOffMadeClick()
{
    runFigureCommand(FigureKindCommands[0]);
}

#define ORV_KIND_CLICK(Handler, kind)                 \
    void TBaseForm::Handler()                         \
    {                                                 \
        ReleasePlay();                                \
        runFigureCommand(FigureKindCommands[kind]);   \
    }
ORV_KIND_CLICK(SpeedButtonCucleClick, 1)
ORV_KIND_CLICK(SpeedButtonSpiralClick, 2)
ORV_KIND_CLICK(SpeedButtonSetkaClick, 3)
ORV_KIND_CLICK(SpeedButtonMnogoUglovClick, 4)
ORV_KIND_CLICK(SpeedButtonStarsClick, 5)
ORV_KIND_CLICK(SpeedButtonPikaFigClick, 6)
ORV_KIND_CLICK(SpeedButtonHotStatClick, 7)
ORV_KIND_CLICK(SpeedButtonMadeSinusClick, 8)
#undef ORV_KIND_CLICK

// The parameter bars and the check box are bound controls (control_bindings.h).
void TBaseForm::ScrollBarGorzStatChange() { figures_->changed("ScrollBarGorzStat"); }
void TBaseForm::ScrollBarVertStatChange() { figures_->changed("ScrollBarVertStat"); }
void TBaseForm::CheckBoxSizeTogezeClick() { figures_->changed("CheckBoxSizeTogeze"); }
void TBaseForm::ScrollBarSizeInStatChange() { figures_->changed("ScrollBarSizeInStat"); }
void TBaseForm::ScrollBarOptionStatChange() { figures_->changed("ScrollBarOptionStat"); }
void TBaseForm::ScrollBarCornerStatChange() { figures_->changed("ScrollBarCornerStat"); }
void TBaseForm::ScrollBarPointsChange() { figures_->changed("ScrollBarPoints"); }

void TBaseForm::GreateDinamicFigura()
{
    if (!FigureKindChosen())
        return;
    // What the current frame held: a tick that rewrites it shows it in its cell.
    const int k = ClampKadr(CurrentKadr);
    static std::array<int32_t, KadrSlotCount> framePoints;
    static std::array<PointAttr, KadrAttrCount> frameAttr;
    std::memcpy(framePoints.data(), Kadr(k), sizeof framePoints);
    std::memcpy(frameAttr.data(), KadrAttr(k), sizeof frameAttr);

    StepDinamicFigure(); // the bars follow the slots the channels moved, redrawing the figure
    if (std::memcmp(framePoints.data(), Kadr(k), sizeof framePoints) != 0
        || std::memcmp(frameAttr.data(), KadrAttr(k), sizeof frameAttr) != 0)
        CurrentCellCinema();
}

void TBaseForm::SpeedButtonSaveeffectClick()
{
    SaveDinamicFigura();
}

void TBaseForm::SpeedButtonLoadEffectClick()
{
    LoadDinamicFigura();
}

void TBaseForm::SaveDinamicFigura()
{
    FileDialog& dialog = *files_->dialog(QStringLiteral("SaveDialogStatFigura"));
    QString path = Commands().host().askSavePath(dialog.name);
    if (path.isEmpty() && ExecuteSave(this, dialog)) // until the window answers as the host
        path = dialog.fileName;
    if (!path.isEmpty())
        runFigureCommand("figure.saveSetup", {path});
}

void TBaseForm::LoadDinamicFigura()
{
    FileDialog& dialog = *files_->dialog(QStringLiteral("OpenDialogStatFigura"));
    QString path = Commands().host().askOpenPath(dialog.name);
    if (path.isEmpty() && ExecuteOpen(this, dialog)) // until the window answers as the host
        path = dialog.fileName;
    if (!path.isEmpty())
        runFigureCommand("figure.loadSetup", {path});
}

void TBaseForm::SpeedButtonOffallClick()
{
    runFigureCommand("figure.offAll");
}

void TBaseForm::ReturnFigureControls()
{
    SettingsBlock[Slot::FigureKind] = 0;
    figures_->showSettings();
}
