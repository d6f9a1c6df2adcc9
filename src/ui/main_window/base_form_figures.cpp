// The figure page: figure kinds, parameter bars and the animated figure.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/figure_commands.h"
#include "document/figure_making.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "ui/main_window/undo_merge.h"
#include "figures/dinamic_figura.h"
#include "figures/figure_page.h"
#include "figures/figures.h"
#include "document/control_bindings.h"
#include "ui/main_window/base_form.h"
#include "ui/toolkit/bound_controls.h"
#include "ui/toolkit/tool_glyphs.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// A small drawn glyph for a figure kind button.
QIcon KindGlyph(int kind)
{
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 1.4));
    const QPointF c(10, 10);
    const auto polar = [&](double deg, double r) {
        const double t = deg * std::numbers::pi / 180.0;
        return QPointF(c.x() + std::sin(t) * r, c.y() - std::cos(t) * r);
    };
    switch (kind) {
    case 0:
        p.setPen(QPen(QColor(160, 0, 0), 1.6));
        p.drawLine(4, 4, 16, 16);
        p.drawLine(16, 4, 4, 16);
        break;
    case 1:
        p.drawEllipse(c, 7, 7);
        break;
    case 2: {
        QPainterPath path(polar(0, 8));
        for (int a = 10; a <= 720; a += 10)
            path.lineTo(polar(a, 8.0 - a / 100.0));
        p.drawPath(path);
        break;
    }
    case 3:
        for (int i = 3; i <= 17; i += 7) {
            p.drawLine(3, i, 17, i);
            p.drawLine(i, 3, i, 17);
        }
        break;
    case 4: {
        QPolygonF poly;
        for (int i = 0; i < 5; ++i)
            poly << polar(i * 72, 8);
        p.drawPolygon(poly);
        break;
    }
    case 5:
    case 6: {
        QPolygonF poly;
        for (int i = 0; i < 10; ++i)
            poly << polar(i * 36, i % 2 ? (kind == 5 ? 3.5 : 1.5) : 8.5);
        p.drawPolygon(poly);
        break;
    }
    case 7:
        p.drawLine(2, 10, 18, 10);
        p.setBrush(QColor(200, 0, 0));
        for (int x = 3; x <= 17; x += 7)
            p.drawEllipse(QPointF(x, 10), 2, 2);
        break;
    case 8: {
        QPainterPath path(QPointF(2, 10));
        for (int x = 2; x <= 18; ++x)
            path.lineTo(x, 10 - 6 * std::sin((x - 2) * std::numbers::pi / 4));
        p.drawPath(path);
        break;
    }
    default:
        break;
    }
    return QIcon(pix);
}

static_assert(int(UndoMerge::Figure) == int(FigureMerge::Figure)
                  && int(UndoMerge::DinamicFigura) == int(FigureMerge::DinamicFigura),
              "the window's figure bars continue the steps of the figure commands");

} // namespace

void TBaseForm::buildFigures()
{
    QWidget* page = TabSheetFigures;
    const auto label = [page](const QString& name, const QString& text, int x, int y, int w, int h = 16) {
        QLabel* l = MakeLabel(name, text, page);
        l->setGeometry(x, y, w, h);
        l->setWordWrap(h > 16);
        return l;
    };
    const auto bar = [page](const char* name, int min, int max, int position, int pageStep, int x, int y, int w) {
        auto* b = new TScrollBar(QString::fromLatin1(name), min, max, position, pageStep, page);
        b->setGeometry(x, y, w, 16);
        return b;
    };

    // The nine figure kinds: exactly one button is down.
    FigureKindGroup = new TSpeedButtonGroup(this);
    struct KindButton {
        const char* name;
        QString hint;
    };
    const KindButton kinds[9] = {
        {"SpeedButtonOffMade", QString()},
        {"SpeedButtonCucle", tr("Содать окружность")},
        {"SpeedButtonSpiral", tr("Создать Спираль")},
        {"SpeedButtonSetka", tr("Содать сетку")},
        {"SpeedButtonMnogoUglov", tr("Содать прямоугольник")},
        {"SpeedButtonStars", tr("Содать звезду")},
        {"SpeedButtonPikaFig", tr("Содать остроконечную фигуру")},
        {"SpeedButtonHotStat", tr("Содать линию с горячими точками")},
        {"SpeedButtonMadeSinus", tr("Содать ")},
    };
    for (int k = 0; k < 9; ++k) {
        auto* b = new TSpeedButton(QString::fromLatin1(kinds[k].name), QString(), kinds[k].hint, page);
        b->setIcon(KindGlyph(k));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setGeometry(4 + k * 28, 4, 26, 26);
        FigureKindGroup->add(b);
        FigureKindButtons[k] = b;
    }
    SpeedButtonOffMade = FigureKindButtons[0];
    SpeedButtonCucle = FigureKindButtons[1];
    SpeedButtonSpiral = FigureKindButtons[2];
    SpeedButtonSetka = FigureKindButtons[3];
    SpeedButtonMnogoUglov = FigureKindButtons[4];
    SpeedButtonStars = FigureKindButtons[5];
    SpeedButtonPikaFig = FigureKindButtons[6];
    SpeedButtonHotStat = FigureKindButtons[7];
    SpeedButtonMadeSinus = FigureKindButtons[8];
    SpeedButtonOffMade->setDown(true);

    // The parameter bars with their captions and value labels.
    label(QStringLiteral("LabelSizeXCaption"), tr("Разм, внеш . X=  "), 4, 36, 100);
    LabelSizeXStat = label(QStringLiteral("LabelSizeXStat"), QStringLiteral("200"), 104, 36, 30);
    label(QStringLiteral("LabelSizeYCaption"), QStringLiteral("Y="), 138, 36, 16);
    LabelSizeYStat = label(QStringLiteral("LabelSizeYStat"), QStringLiteral("200"), 156, 36, 30);
    CheckBoxSizeTogeze = new TCheckBox(QStringLiteral("CheckBoxSizeTogeze"), tr("Вместе"), true, page);
    CheckBoxSizeTogeze->setGeometry(190, 34, 76, 18);
    ScrollBarGorzStat = bar("ScrollBarGorzStat", 1, 250, 200, 20, 4, 54, 246);
    ScrollBarVertStat = bar("ScrollBarVertStat", 1, 250, 200, 20, 4, 72, 246);

    label(QStringLiteral("LabelSizeInCaption"), tr("Разм. внутр."), 4, 94, 100);
    LabelSizeInStat = label(QStringLiteral("LabelSizeInStat"), QStringLiteral("50"), 104, 94, 30);
    ScrollBarSizeInStat = bar("ScrollBarSizeInStat", 1, 100, 50, 1, 4, 110, 246);

    label(QStringLiteral("LabelOptionCaption"), tr("Cдвиг углов "), 4, 132, 100);
    LabelOptionStat = label(QStringLiteral("LabelOptionStat"), QStringLiteral("120"), 104, 132, 30);
    ScrollBarOptionStat = bar("ScrollBarOptionStat", 1, 255, 120, 10, 4, 148, 246);
    ScrollBarOptionStat->setToolTip(tr("Опция создаваемого объекта"));

    label(QStringLiteral("LabelCornerCaption"), tr("Кол-во углов"), 4, 170, 100);
    LabelCornerStat = label(QStringLiteral("LabelCornerStat"), QStringLiteral("5"), 104, 170, 30);
    ScrollBarCornerStat = bar("ScrollBarCornerStat", 1, 12, 5, 10, 4, 186, 246);
    ScrollBarCornerStat->setToolTip(tr("Опция создаваемого объекта"));

    label(QStringLiteral("LabelPointsCaption"), tr("Точек на Pixl"), 4, 208, 100);
    ScrollBarPoints = bar("ScrollBarPoints", 10, 250, 55, 1, 4, 224, 246);

    SpeedButtonFigureColour = new TSpeedButton(QStringLiteral("SpeedButtonFigureColour"), tr("Цвет фигуры"),
                                               tr("Цвет, в котором создаются новые фигуры"), page);
    SpeedButtonFigureColour->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButtonFigureColour->setGeometry(4, 246, 130, 24);
    SpeedButtonFigureColour->onClick([this] { SpeedButtonFigureColourClick(); });

    // The animated figure: one row per channel.
    const auto tool = [page](const char* name, const QString& hint, int x) {
        auto* b = new TSpeedButton(QString::fromLatin1(name), QString(), hint, page);
        b->setIcon(ToolGlyph(QString::fromLatin1(name)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setGeometry(x, 4, 26, 24);
        return b;
    };
    SpeedButtonOffall = tool("SpeedButtonOffall", tr("Выкл все эффекты"), 276);
    SpeedButtonSaveeffect = tool("SpeedButtonSaveeffect", tr("Сохранить эффект"), 530);
    SpeedButtonLoadEffect = tool("SpeedButtonLoadEffect", tr("Загрузить эффект"), 560);

    label(QStringLiteral("LabelDinamOn"), tr("Вкл динам"), 276, 30, 48, 30);
    label(QStringLiteral("LabelDinamSpeed"), tr("Cкорость изменения"), 328, 30, 84, 30);
    label(QStringLiteral("LabelDinamLower"), tr("Нижний порог"), 416, 30, 80, 30);
    label(QStringLiteral("LabelDinamHigh"), tr("Верхний порог"), 500, 30, 84, 30);

    struct ChannelRow {
        const char *button, *caption, *speed, *lower, *upper;
        int speedDefault, lowerMin, lowerMax, lowerDefault, upperMin, upperMax, upperDefault;
    };
    const ChannelRow rows[DinamicChannelCount] = {
        {"SpeedButtonSpeedX", "X", "ScrollBarDinamSpeedX", "ScrollBarDinamLowerX", "ScrollBarDinamHighX", 1, 1, 100, 20, 101, 250, 200},
        {"SpeedButtonSpeedY", "Y", "ScrollBarDinamSpeedY", "ScrollBarDinamLowerY", "ScrollBarDinamHighY", 3, 1, 100, 20, 101, 250, 200},
        {"SpeedButtonSpeedin", "In", "ScrollBarDinamSpeedIn", "ScrollBarDinamLowerIn", "ScrollBarDinamHighIn", 3, 1, 50, 20, 55, 100, 70},
        {"SpeedButtonSpeedkolvo", "N", "ScrollBarDinamSpeedKolvo", "ScrollBarDinamLowerKolvo", "ScrollBarDinamHighKLV", 7, 1, 4, 3, 5, 12, 9},
        {"SpeedButtonSpeedCorner", "S", "ScrollBarDinamSpeedCorner", "ScrollBarDinamLowerCorner", "ScrollBarDinamHighCorn", 5, 1, 90, 20, 100, 250, 200},
    };
    TSpeedButton* buttons[DinamicChannelCount];
    TScrollBar *speeds[DinamicChannelCount], *lowers[DinamicChannelCount], *uppers[DinamicChannelCount];
    for (int c = 0; c < DinamicChannelCount; ++c) {
        const ChannelRow& r = rows[c];
        const int y = 64 + c * 26;
        buttons[c] = new TSpeedButton(QString::fromLatin1(r.button), QString::fromLatin1(r.caption),
                                      tr("Содать "), page);
        buttons[c]->makeToggle();
        buttons[c]->setGeometry(280, y - 2, 40, 20);
        speeds[c] = bar(r.speed, 1, 20, r.speedDefault, 10, 328, y, 84);
        lowers[c] = bar(r.lower, r.lowerMin, r.lowerMax, r.lowerDefault, 10, 416, y, 80);
        uppers[c] = bar(r.upper, r.upperMin, r.upperMax, r.upperDefault, 10, 500, y, 84);
    }
    SpeedButtonSpeedX = buttons[ChannelX];
    SpeedButtonSpeedY = buttons[ChannelY];
    SpeedButtonSpeedin = buttons[ChannelIn];
    SpeedButtonSpeedkolvo = buttons[ChannelKolvo];
    SpeedButtonSpeedCorner = buttons[ChannelCorner];
    ScrollBarDinamSpeedX = speeds[ChannelX];
    ScrollBarDinamSpeedY = speeds[ChannelY];
    ScrollBarDinamSpeedIn = speeds[ChannelIn];
    ScrollBarDinamSpeedKolvo = speeds[ChannelKolvo];
    ScrollBarDinamSpeedCorner = speeds[ChannelCorner];
    ScrollBarDinamLowerX = lowers[ChannelX];
    ScrollBarDinamLowerY = lowers[ChannelY];
    ScrollBarDinamLowerIn = lowers[ChannelIn];
    ScrollBarDinamLowerKolvo = lowers[ChannelKolvo];
    ScrollBarDinamLowerCorner = lowers[ChannelCorner];
    ScrollBarDinamHighX = uppers[ChannelX];
    ScrollBarDinamHighY = uppers[ChannelY];
    ScrollBarDinamHighIn = uppers[ChannelIn];
    ScrollBarDinamHighKLV = uppers[ChannelKolvo];
    ScrollBarDinamHighCorn = uppers[ChannelCorner];

    // The page's values below the window follow the bars (before the bars'
    // own handlers run, which make figures from them).
    FigurePageValues* const values = &FigurePage();
    const auto follow = [values](TScrollBar* b, int32_t FigurePageValues::*v) {
        connect(b, &QScrollBar::valueChanged, b, [values, v](int p) { values->*v = p; });
    };
    follow(ScrollBarPoints, &FigurePageValues::density);
    follow(ScrollBarGorzStat, &FigurePageValues::sizeX);
    follow(ScrollBarVertStat, &FigurePageValues::sizeY);
    follow(ScrollBarSizeInStat, &FigurePageValues::inner);
    follow(ScrollBarOptionStat, &FigurePageValues::option);
    follow(ScrollBarCornerStat, &FigurePageValues::corners);
    for (int c = 0; c < DinamicChannelCount; ++c) {
        DinamicChannelBars* const ch = &values->channels[c];
        connect(speeds[c], &QScrollBar::valueChanged, speeds[c], [ch](int p) { ch->speed = p; });
        connect(lowers[c], &QScrollBar::valueChanged, lowers[c], [ch](int p) { ch->lower = p; });
        connect(uppers[c], &QScrollBar::valueChanged, uppers[c], [ch](int p) { ch->upper = p; });
        *ch = {buttons[c]->down(), speeds[c]->position(), lowers[c]->position(), uppers[c]->position()};
        TSpeedButton* const b = buttons[c];
        b->onClick([this, b, c] { runFigureCommand(DinamicChannelCommands[c], {b->down()}); });
    }
    values->density = ScrollBarPoints->position();
    values->sizeX = ScrollBarGorzStat->position();
    values->sizeY = ScrollBarVertStat->position();
    values->inner = ScrollBarSizeInStat->position();
    values->option = ScrollBarOptionStat->position();
    values->corners = ScrollBarCornerStat->position();
    // A loaded effect file moves the bars, whose handlers redraw as a drag does.
    SetFigureSetupApplier([form = QPointer<TBaseForm>(this)](const EffectSetup& s) {
        if (form)
            form->ShowFigureSetup(s);
        else
            ApplyFigureSetupWithoutWindow(s);
    });
    connect(&Document(), &ShowDocument::changed, this, [this](const ShowChanges& what) {
        if (what.has(ShowPart::Figures))
            ShowFigurePage();
    });

    const QString effectFilter = tr("Файлы Динамических изменений *.fls|*.fls");
    OpenDialogStatFigura = {QStringLiteral("OpenDialogStatFigura"), effectFilter, QStringLiteral("fls"), QString()};
    SaveDialogStatFigura = {QStringLiteral("SaveDialogStatFigura"), effectFilter, QStringLiteral("fls"),
                            QStringLiteral(".\\effect001.fls")};

    SpeedButtonOffMade->onClick([this] { SpeedButtonOffMadeClick(); });
    SpeedButtonCucle->onClick([this] { SpeedButtonCucleClick(); });
    SpeedButtonSpiral->onClick([this] { SpeedButtonSpiralClick(); });
    SpeedButtonSetka->onClick([this] { SpeedButtonSetkaClick(); });
    SpeedButtonMnogoUglov->onClick([this] { SpeedButtonMnogoUglovClick(); });
    SpeedButtonStars->onClick([this] { SpeedButtonStarsClick(); });
    SpeedButtonPikaFig->onClick([this] { SpeedButtonPikaFigClick(); });
    SpeedButtonHotStat->onClick([this] { SpeedButtonHotStatClick(); });
    SpeedButtonMadeSinus->onClick([this] { SpeedButtonMadeSinusClick(); });
    SpeedButtonOffall->onClick([this] { SpeedButtonOffallClick(); });
    SpeedButtonSaveeffect->onClick([this] { SpeedButtonSaveeffectClick(); });
    SpeedButtonLoadEffect->onClick([this] { SpeedButtonLoadEffectClick(); });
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
    const PointColour c = Document().drawingColour();
    QPixmap swatch(16, 16);
    swatch.fill(QColor(c.r, c.g, c.b));
    SpeedButtonFigureColour->setIcon(QIcon(swatch));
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
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    FigureKindButtons[kind >= 1 && kind <= 8 ? kind : 0]->setDown(true);
    TSpeedButton* const on[DinamicChannelCount] = {SpeedButtonSpeedX, SpeedButtonSpeedY, SpeedButtonSpeedin,
                                                   SpeedButtonSpeedkolvo, SpeedButtonSpeedCorner};
    for (int c = 0; c < DinamicChannelCount; ++c)
        on[c]->setDown(FigurePage().channels[c].on);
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
void TBaseForm::ScrollBarGorzStatChange() { Bindings->changed("ScrollBarGorzStat"); }
void TBaseForm::ScrollBarVertStatChange() { Bindings->changed("ScrollBarVertStat"); }
void TBaseForm::CheckBoxSizeTogezeClick() { Bindings->changed("CheckBoxSizeTogeze"); }
void TBaseForm::ScrollBarSizeInStatChange() { Bindings->changed("ScrollBarSizeInStat"); }
void TBaseForm::ScrollBarOptionStatChange() { Bindings->changed("ScrollBarOptionStat"); }
void TBaseForm::ScrollBarCornerStatChange() { Bindings->changed("ScrollBarCornerStat"); }
void TBaseForm::ScrollBarPointsChange() { Bindings->changed("ScrollBarPoints"); }

void TBaseForm::GreateDinamicFigura()
{
    if (!FigureKindChosen())
        return;
    // One step with the bars' redraws that follow the tick.
    UndoStep step(QT_TR_NOOP("Фигуры"), UndoMerge::DinamicFigura);
    FigureStepCovers(step);
    // What the current frame held: a tick that rewrites it shows it in its cell.
    const int k = ClampKadr(CurrentKadr);
    static std::array<int32_t, KadrSlotCount> framePoints;
    static std::array<PointAttr, KadrAttrCount> frameAttr;
    std::memcpy(framePoints.data(), Kadr(k), sizeof framePoints);
    std::memcpy(frameAttr.data(), KadrAttr(k), sizeof frameAttr);

    StepDinamicFigure();
    // The bars follow the slots the channels moved; their handlers redraw the figure.
    ScrollBarGorzStat->setPosition(SettingsBlock[Slot::FigureSizeX]);
    ScrollBarVertStat->setPosition(SettingsBlock[Slot::FigureSizeY]);
    ScrollBarSizeInStat->setPosition(SettingsBlock[Slot::FigureInner]);
    ScrollBarCornerStat->setPosition(SettingsBlock[Slot::FigureCorners]);
    ScrollBarOptionStat->setPosition(SettingsBlock[Slot::FigureOption]);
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
    QString path = Commands().host().askSavePath(SaveDialogStatFigura.name);
    if (path.isEmpty() && ExecuteSave(this, SaveDialogStatFigura)) // until the window answers as the host
        path = SaveDialogStatFigura.fileName;
    if (!path.isEmpty())
        runFigureCommand("figure.saveSetup", {path});
}

void TBaseForm::LoadDinamicFigura()
{
    QString path = Commands().host().askOpenPath(OpenDialogStatFigura.name);
    if (path.isEmpty() && ExecuteOpen(this, OpenDialogStatFigura)) // until the window answers as the host
        path = OpenDialogStatFigura.fileName;
    if (!path.isEmpty())
        runFigureCommand("figure.loadSetup", {path});
}

void TBaseForm::ShowFigureSetup(const EffectSetup& s)
{
    ScrollBarPoints->setPosition(s.density);
    ScrollBarGorzStat->setPosition(s.sizeX);
    ScrollBarVertStat->setPosition(s.sizeY);
    ScrollBarSizeInStat->setPosition(s.inner);
    ScrollBarOptionStat->setPosition(s.option);
    ScrollBarCornerStat->setPosition(s.corners);

    ScrollBarDinamSpeedX->setPosition(s.channels[ChannelX].speed);
    ScrollBarDinamSpeedY->setPosition(s.channels[ChannelY].speed);
    ScrollBarDinamSpeedIn->setPosition(s.channels[ChannelIn].speed);
    ScrollBarDinamSpeedCorner->setPosition(s.channels[ChannelCorner].speed);
    ScrollBarDinamSpeedKolvo->setPosition(s.channels[ChannelKolvo].speed);

    ScrollBarDinamLowerX->setPosition(s.channels[ChannelX].lower);
    ScrollBarDinamLowerY->setPosition(s.channels[ChannelY].lower);
    ScrollBarDinamLowerIn->setPosition(s.channels[ChannelIn].lower);
    ScrollBarDinamLowerCorner->setPosition(s.channels[ChannelCorner].lower);
    ScrollBarDinamLowerKolvo->setPosition(s.channels[ChannelKolvo].lower);

    ScrollBarDinamHighX->setPosition(s.channels[ChannelX].upper);
    ScrollBarDinamHighY->setPosition(s.channels[ChannelY].upper);
    ScrollBarDinamHighIn->setPosition(s.channels[ChannelIn].upper);
    ScrollBarDinamHighCorn->setPosition(s.channels[ChannelCorner].upper);
    ScrollBarDinamHighKLV->setPosition(s.channels[ChannelKolvo].upper);

    for (int c = 0; c < DinamicChannelCount; ++c)
        FigurePage().channels[c].on = s.channels[c].on; // the buttons follow the document's change
}

void TBaseForm::SpeedButtonOffallClick()
{
    runFigureCommand("figure.offAll");
}

void TBaseForm::ReturnFigureControls()
{
    SettingsBlock[Slot::FigureKind] = 0;
    SpeedButtonOffMade->setDown(true);
    SyncBoundGroup(BoundGroup::Figure);
    Bindings->showGroup(BoundGroup::Figure);
    LabelSizeXStat->setText(QString::number(SettingsBlock[Slot::FigureSizeX]));
    LabelSizeYStat->setText(QString::number(SettingsBlock[Slot::FigureSizeY]));
    LabelSizeInStat->setText(QString::number(SettingsBlock[Slot::FigureInner]));
    LabelOptionStat->setText(QString::number(SettingsBlock[Slot::FigureOption]));
    LabelCornerStat->setText(QString::number(SettingsBlock[Slot::FigureCorners]));
}
