// The figure page: figure kinds, parameter bars and the animated figure.
#include "core/drawing_colour.h"
#include "core/safe_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "ui/main_window/undo_merge.h"
#include "figures/dinamic_figura.h"
#include "figures/figures.h"
#include "document/control_bindings.h"
#include "ui/main_window/base_form.h"
#include "ui/toolkit/bound_controls.h"
#include "ui/toolkit/tool_glyphs.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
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

const char* const KindTexts[9] = {
    QT_TRANSLATE_NOOP("TBaseForm", " Нет Выбранной фигуры! "),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание окружности"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание спирали"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание сетки"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание многоугольника"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание звезды"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание остроконечной фигуры"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание горячих точек"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание синусоиды"),
};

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
    const PointColour now = DrawingColour();
    const std::optional<QColor> chosen = ChooseColour(this, QColor(now.r, now.g, now.b), tr("Цвет фигуры"));
    if (!chosen)
        return;
    SetDrawingColour(PointColour{uint8_t(chosen->red()), uint8_t(chosen->green()), uint8_t(chosen->blue()), false});
    ShowDrawingColour();
}

void TBaseForm::ShowDrawingColour()
{
    const PointColour c = DrawingColour();
    QPixmap swatch(16, 16);
    swatch.fill(QColor(c.r, c.g, c.b));
    SpeedButtonFigureColour->setIcon(QIcon(swatch));
}

void TBaseForm::FigureStepCovers(UndoStep& step)
{
    step.settings();
    if (SettingsBlock[Slot::FigureKind] != 0) // a figure is drawn into the current frame
        step.kadr(ClampKadr(CurrentKadr));
}

void TBaseForm::FigureGreate()
{
    UndoStep step(QT_TR_NOOP("Фигуры"));
    ReleasePlay(); // the end of a playback may move the current frame
    FigureStepCovers(step);
    SettingsBlock[Slot::FigureMark] = 0;
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    const bool made = GreateFigureOfKind(kind, ScrollBarPoints->position());
    info(tr(made ? KindTexts[kind] : KindTexts[0]));
}

void TBaseForm::SpeedButtonOffMadeClick()
{
    UndoStep step(QT_TR_NOOP("Фигуры"));
    step.settings();
    SettingsBlock[Slot::FigureKind] = 0;
}

#define ORV_KIND_CLICK(Handler, kind)            \
    void TBaseForm::Handler()                    \
    {                                            \
        UndoStep step(QT_TR_NOOP("Фигуры"));     \
        step.settings();                         \
        SettingsBlock[Slot::FigureKind] = kind;  \
        FigureGreate();                          \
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
    if (SpeedButtonOffMade->down())
        return;
    // An animation is one step while it runs and nothing else comes between.
    UndoStep step(QT_TR_NOOP("Фигуры"), UndoMerge::DinamicFigura);
    FigureStepCovers(step);
    TSpeedButton* const on[DinamicChannelCount] = {SpeedButtonSpeedX, SpeedButtonSpeedY, SpeedButtonSpeedin,
                                                   SpeedButtonSpeedkolvo, SpeedButtonSpeedCorner};
    TScrollBar* const speed[DinamicChannelCount] = {ScrollBarDinamSpeedX, ScrollBarDinamSpeedY, ScrollBarDinamSpeedIn,
                                                    ScrollBarDinamSpeedKolvo, ScrollBarDinamSpeedCorner};
    TScrollBar* const lower[DinamicChannelCount] = {ScrollBarDinamLowerX, ScrollBarDinamLowerY, ScrollBarDinamLowerIn,
                                                    ScrollBarDinamLowerKolvo, ScrollBarDinamLowerCorner};
    TScrollBar* const upper[DinamicChannelCount] = {ScrollBarDinamHighX, ScrollBarDinamHighY, ScrollBarDinamHighIn,
                                                    ScrollBarDinamHighKLV, ScrollBarDinamHighCorn};
    DinamicBars bars;
    for (int c = 0; c < DinamicChannelCount; ++c)
        bars[c] = {on[c]->down(), speed[c]->position(), lower[c]->position(), upper[c]->position()};

    // What the current frame held: a tick that rewrites it shows it in its cell.
    const int k = ClampKadr(CurrentKadr);
    static std::array<int32_t, KadrSlotCount> framePoints;
    static std::array<PointAttr, KadrAttrCount> frameAttr;
    std::memcpy(framePoints.data(), Kadr(k), sizeof framePoints);
    std::memcpy(frameAttr.data(), KadrAttr(k), sizeof frameAttr);

    StepDinamicChannels(bars);
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    if (kind == 1)
        GreateCucle();
    else if (kind == 2)
        GreateSpiral();
    CountDownDinamicChannels(bars);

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
    if (!ExecuteSave(this, SaveDialogStatFigura))
        return;
    EffectSetup s;
    s.density = ScrollBarPoints->position();
    s.sizeX = ScrollBarGorzStat->position();
    s.sizeY = ScrollBarVertStat->position();
    s.inner = ScrollBarSizeInStat->position();
    s.option = ScrollBarOptionStat->position();
    s.corners = ScrollBarCornerStat->position();
    s.channels[ChannelX] = {SpeedButtonSpeedX->down(), ScrollBarDinamSpeedX->position(),
                            ScrollBarDinamLowerX->position(), ScrollBarDinamHighX->position()};
    s.channels[ChannelY] = {SpeedButtonSpeedY->down(), ScrollBarDinamSpeedY->position(),
                            ScrollBarDinamLowerY->position(), ScrollBarDinamHighY->position()};
    s.channels[ChannelIn] = {SpeedButtonSpeedin->down(), ScrollBarDinamSpeedIn->position(),
                             ScrollBarDinamLowerIn->position(), ScrollBarDinamHighIn->position()};
    s.channels[ChannelKolvo] = {SpeedButtonSpeedkolvo->down(), ScrollBarDinamSpeedKolvo->position(),
                                ScrollBarDinamLowerKolvo->position(), ScrollBarDinamHighKLV->position()};
    s.channels[ChannelCorner] = {SpeedButtonSpeedCorner->down(), ScrollBarDinamSpeedCorner->position(),
                                 ScrollBarDinamLowerCorner->position(), ScrollBarDinamHighCorn->position()};
    s.kind = SettingsBlock[Slot::FigureKind];
    EncodeEffectSetup(s, EffectBlock);

    QString error;
    const QByteArray bytes(reinterpret_cast<const char*>(EffectBlock), EffectFileSize);
    if (!WriteWholeFile(SaveDialogStatFigura.fileName, bytes, &error))
        showFileError(error);
}

void TBaseForm::LoadDinamicFigura()
{
    if (!ExecuteOpen(this, OpenDialogStatFigura))
        return;
    UndoStep step(QT_TR_NOOP("Загрузить эффект"));
    step.settings().kadr(ClampKadr(CurrentKadr)); // the bars redraw a chosen figure
    const QString path = OpenDialogStatFigura.fileName;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(path, &bytes, &error, EffectFileSize)) {
        showFileError(error);
        return;
    }
    if (bytes.size() < EffectFileSize) {
        showFileError(tr("Не удалось прочитать файл %1: в файле %2 байт, а нужно %3")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(bytes.size())
                          .arg(EffectFileSize));
        return;
    }
    std::memcpy(EffectBlock, bytes.constData(), EffectFileSize);
    const EffectSetup s = DecodeEffectSetup(EffectBlock);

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

    SpeedButtonSpeedX->setDown(s.channels[ChannelX].on);
    SpeedButtonSpeedY->setDown(s.channels[ChannelY].on);
    SpeedButtonSpeedin->setDown(s.channels[ChannelIn].on);
    SpeedButtonSpeedCorner->setDown(s.channels[ChannelCorner].on);
    SpeedButtonSpeedkolvo->setDown(s.channels[ChannelKolvo].on);

    SettingsBlock[Slot::FigureKind] = s.kind;
    (s.kind >= 1 && s.kind <= 8 ? FigureKindButtons[s.kind] : SpeedButtonOffMade)->setDown(true);
}

void TBaseForm::SpeedButtonOffallClick()
{
    for (TSpeedButton* b : {SpeedButtonSpeedX, SpeedButtonSpeedY, SpeedButtonSpeedin, SpeedButtonSpeedkolvo,
                            SpeedButtonSpeedCorner})
        b->setDown(false);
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
