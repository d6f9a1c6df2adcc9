// The figure area: the kind buttons, the parameter bars with their labels,
// the colour button and the animated figure's rows, built at their design places.
#include "ui/main_window/figure_area.h"

#include "core/drawing_colour.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "figures/figure_page.h"
#include "ui/toolkit/bound_controls.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/tool_glyphs.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

// A small drawn glyph for a figure kind button.
QIcon KindGlyph(int kind)
{
    QPixmap pix(20, 20);
    // A new pixmap holds undefined pixels, so it is cleared first. Transparent lets the button's
    // own face show around the glyph.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 1.4));
    const QPointF c(10, 10);
    // Turns an angle and a radius into a point around the centre, with 0 degrees at the top and
    // angles growing clockwise. Sine goes to x and cosine is subtracted from y because y grows
    // downwards: polar(0, 8) is (10, 2) and polar(90, 8) is (18, 10).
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
        // Two turns drawn inwards in steps of 10 degrees. The path already starts at angle 0 with
        // radius 8, so the loop begins at 10; at 720 degrees the radius is 8 - 7.2 = 0.8.
        QPainterPath path(polar(0, 8));
        for (int a = 10; a <= 720; a += 10)
            path.lineTo(polar(a, 8.0 - a / 100.0));
        p.drawPath(path);
        break;
    }
    case 3:
        // i takes the values 3, 10 and 17, which gives three horizontal and three vertical lines.
        for (int i = 3; i <= 17; i += 7) {
            p.drawLine(3, i, 17, i);
            p.drawLine(i, 3, i, 17);
        }
        break;
    case 4: {
        QPolygonF poly;
        // Five corners 72 degrees apart, the first at the top. drawPolygon joins the last one to
        // the first, so the start point is not repeated.
        for (int i = 0; i < 5; ++i)
            poly << polar(i * 72, 8);
        p.drawPolygon(poly);
        break;
    }
    case 5:
    case 6: {
        QPolygonF poly;
        // Ten points 36 degrees apart alternate between the outer radius 8.5 and an inner one. The
        // inner radius is 3.5 for kind 5 and 1.5 for kind 6, so kind 6 gets thinner spikes from
        // the same loop.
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
        // A quarter of pi per pixel makes one wave 8 pixels long, so 2 .. 18 holds two waves. The
        // minus sign puts the first crest upwards: x = 4 gives sin(pi / 2) = 1 and y = 4, x = 8
        // gives y = 16.
        for (int x = 2; x <= 18; ++x)
            path.lineTo(x, 10 - 6 * std::sin((x - 2) * std::numbers::pi / 4));
        p.drawPath(path);
        break;
    }
    // A kind outside 0 .. 8 draws nothing, so its icon is blank.
    default:
        break;
    }
    return QIcon(pix);
}

// Places a text at its design position. Only a label taller than one 16-pixel row wraps, as the
// 30-pixel column headings of the animated figure do. The result is kept by callers whose label
// text changes later and dropped for fixed captions.
QLabel* Caption(QWidget* page, const QString& name, const QString& text, int x, int y, int w, int h = 16)
{
    QLabel* l = MakeLabel(name, text, page);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(h > 16);
    return l;
}

// The four numbers after the name are minimum, maximum, start position and page step, then come x,
// y and width. The height is 16 for all bars, so the rows can be spaced by fixed steps.
TScrollBar* Bar(QWidget* page, const char* name, int min, int max, int position, int pageStep, int x, int y, int w)
{
    auto* b = new TScrollBar(QString::fromLatin1(name), min, max, position, pageStep, page);
    b->setGeometry(x, y, w, 16);
    return b;
}

} // namespace

// The actions are stored first and the controls built next. bindControls must come after
// buildBars, because its views copy the label pointers and would otherwise hold nullptr. The click
// handlers capture this, so the area has to live as long as its buttons can be clicked. Each
// action should be set: calling an empty std::function throws std::bad_function_call.
TFigureArea::TFigureArea(QWidget* page, Actions actions) : actions_(std::move(actions))
{
    buildKinds(page);
    buildBars(page);
    buildAnimated(page);
    bindControls(page);
}

// The nine figure kinds: exactly one button is down.
void TFigureArea::buildKinds(QWidget* page)
{
    FigureKindGroup = new TSpeedButtonGroup(page);
    struct KindButton {
        const char* name;
        QString hint;
    };
    // The index in this table is the figure kind: it picks the glyph, the place in the row, the
    // slot in FigureKindButtons and the number handed to actions_.kind. Moving an entry therefore
    // changes which figure its button stands for.
    const KindButton kinds[9] = {
        {"SpeedButtonOffMade", QString()},
        {"SpeedButtonCucle", QCoreApplication::translate("TBaseForm", "Содать окружность")},
        {"SpeedButtonSpiral", QCoreApplication::translate("TBaseForm", "Создать Спираль")},
        {"SpeedButtonSetka", QCoreApplication::translate("TBaseForm", "Содать сетку")},
        {"SpeedButtonMnogoUglov", QCoreApplication::translate("TBaseForm", "Содать прямоугольник")},
        {"SpeedButtonStars", QCoreApplication::translate("TBaseForm", "Содать звезду")},
        {"SpeedButtonPikaFig", QCoreApplication::translate("TBaseForm", "Содать остроконечную фигуру")},
        {"SpeedButtonHotStat", QCoreApplication::translate("TBaseForm", "Содать линию с горячими точками")},
        {"SpeedButtonMadeSinus", QCoreApplication::translate("TBaseForm", "Содать ")},
    };
    for (int k = 0; k < 9; ++k) {
        auto* b = new TSpeedButton(QString::fromLatin1(kinds[k].name), QString(), kinds[k].hint, page);
        b->setIcon(KindGlyph(k));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // A step of 28 with a width of 26 leaves a gap of 2 pixels: kind 0 starts at x = 4 and
        // kind 8 at x = 228.
        b->setGeometry(4 + k * 28, 4, 26, 26);
        FigureKindGroup->add(b);
        FigureKindButtons[size_t(k)] = b;
        // k is copied into the handler, so each button reports its own kind after the loop has
        // ended.
        b->onClick([this, k] { actions_.kind(k); });
    }
    // Kind 0 starts down, so the group has a chosen button before showKind first reads the slot.
    FigureKindButtons[0]->setDown(true);
}

// The parameter bars with their captions and value labels, and the colour button.
void TFigureArea::buildBars(QWidget* page)
{
    Caption(page, QStringLiteral("LabelSizeXCaption"),
            QCoreApplication::translate("TBaseForm", "Разм, внеш . X=  "), 4, 36, 100);
    // The starting text repeats the start position of the bar that this label follows, here 200.
    // The two are separate literals, so a new start position needs a new text as well; the same
    // holds for the other value labels below.
    LabelSizeXStat = Caption(page, QStringLiteral("LabelSizeXStat"), QStringLiteral("200"), 104, 36, 30);
    Caption(page, QStringLiteral("LabelSizeYCaption"), QStringLiteral("Y="), 138, 36, 16);
    LabelSizeYStat = Caption(page, QStringLiteral("LabelSizeYStat"), QStringLiteral("200"), 156, 36, 30);
    CheckBoxSizeTogeze = new TCheckBox(QStringLiteral("CheckBoxSizeTogeze"),
                                       QCoreApplication::translate("TBaseForm", "Вместе"), true, page);
    CheckBoxSizeTogeze->setGeometry(190, 34, 76, 18);
    ScrollBarGorzStat = Bar(page, "ScrollBarGorzStat", 1, 250, 200, 20, 4, 54, 246);
    ScrollBarVertStat = Bar(page, "ScrollBarVertStat", 1, 250, 200, 20, 4, 72, 246);

    Caption(page, QStringLiteral("LabelSizeInCaption"),
            QCoreApplication::translate("TBaseForm", "Разм. внутр."), 4, 94, 100);
    LabelSizeInStat = Caption(page, QStringLiteral("LabelSizeInStat"), QStringLiteral("50"), 104, 94, 30);
    ScrollBarSizeInStat = Bar(page, "ScrollBarSizeInStat", 1, 100, 50, 1, 4, 110, 246);

    Caption(page, QStringLiteral("LabelOptionCaption"),
            QCoreApplication::translate("TBaseForm", "Cдвиг углов "), 4, 132, 100);
    LabelOptionStat = Caption(page, QStringLiteral("LabelOptionStat"), QStringLiteral("120"), 104, 132, 30);
    ScrollBarOptionStat = Bar(page, "ScrollBarOptionStat", 1, 255, 120, 10, 4, 148, 246);
    ScrollBarOptionStat->setToolTip(QCoreApplication::translate("TBaseForm", "Опция создаваемого объекта"));

    Caption(page, QStringLiteral("LabelCornerCaption"),
            QCoreApplication::translate("TBaseForm", "Кол-во углов"), 4, 170, 100);
    LabelCornerStat = Caption(page, QStringLiteral("LabelCornerStat"), QStringLiteral("5"), 104, 170, 30);
    ScrollBarCornerStat = Bar(page, "ScrollBarCornerStat", 1, 12, 5, 10, 4, 186, 246);
    ScrollBarCornerStat->setToolTip(QCoreApplication::translate("TBaseForm", "Опция создаваемого объекта"));

    Caption(page, QStringLiteral("LabelPointsCaption"),
            QCoreApplication::translate("TBaseForm", "Точек на Pixl"), 4, 208, 100);
    // This bar has no value label, so its pointer is kept but bindControls gives it no view.
    ScrollBarPoints = Bar(page, "ScrollBarPoints", 10, 250, 55, 1, 4, 224, 246);

    // The button gets no icon here; its swatch appears with the first call of showDrawingColour.
    SpeedButtonFigureColour = new TSpeedButton(
        QStringLiteral("SpeedButtonFigureColour"), QCoreApplication::translate("TBaseForm", "Цвет фигуры"),
        QCoreApplication::translate("TBaseForm", "Цвет, в котором создаются новые фигуры"), page);
    SpeedButtonFigureColour->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButtonFigureColour->setGeometry(4, 246, 130, 24);
    SpeedButtonFigureColour->onClick([this] { actions_.colour(); });
}

// The animated figure: its tool buttons, then one row per channel.
void TFigureArea::buildAnimated(QWidget* page)
{
    // Makes one icon button of the top row. The name serves twice, as the button's name and as the
    // key for ToolGlyph, so renaming a button also changes which glyph is looked up.
    const auto tool = [page](const char* name, const QString& hint, int x) {
        auto* b = new TSpeedButton(QString::fromLatin1(name), QString(), hint, page);
        b->setIcon(ToolGlyph(QString::fromLatin1(name)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setGeometry(x, 4, 26, 24);
        return b;
    };
    SpeedButtonOffall = tool("SpeedButtonOffall", QCoreApplication::translate("TBaseForm", "Выкл все эффекты"), 276);
    SpeedButtonSaveeffect = tool("SpeedButtonSaveeffect",
                                 QCoreApplication::translate("TBaseForm", "Сохранить эффект"), 530);
    SpeedButtonLoadEffect = tool("SpeedButtonLoadEffect",
                                 QCoreApplication::translate("TBaseForm", "Загрузить эффект"), 560);

    Caption(page, QStringLiteral("LabelDinamOn"),
            QCoreApplication::translate("TBaseForm", "Вкл динам"), 276, 30, 48, 30);
    Caption(page, QStringLiteral("LabelDinamSpeed"),
            QCoreApplication::translate("TBaseForm", "Cкорость изменения"), 328, 30, 84, 30);
    Caption(page, QStringLiteral("LabelDinamLower"),
            QCoreApplication::translate("TBaseForm", "Нижний порог"), 416, 30, 80, 30);
    Caption(page, QStringLiteral("LabelDinamHigh"),
            QCoreApplication::translate("TBaseForm", "Верхний порог"), 500, 30, 84, 30);

    struct ChannelRow {
        const char *button, *caption, *speed, *lower, *upper;
        int speedDefault, lowerMin, lowerMax, lowerDefault, upperMin, upperMax, upperDefault;
    };
    // One row per channel, indexed by channel number. In each row the lower bar's maximum lies
    // below the upper bar's minimum (100 and 101, 50 and 55, 4 and 5, 90 and 100), so the two
    // thresholds cannot cross wherever the bars stand. If DinamicChannelCount grows, a row must be
    // added: a missing one would be filled with null names and zero ranges.
    const ChannelRow rows[DinamicChannelCount] = {
        {"SpeedButtonSpeedX", "X", "ScrollBarDinamSpeedX", "ScrollBarDinamLowerX", "ScrollBarDinamHighX", 1, 1, 100, 20, 101, 250, 200},
        {"SpeedButtonSpeedY", "Y", "ScrollBarDinamSpeedY", "ScrollBarDinamLowerY", "ScrollBarDinamHighY", 3, 1, 100, 20, 101, 250, 200},
        {"SpeedButtonSpeedin", "In", "ScrollBarDinamSpeedIn", "ScrollBarDinamLowerIn", "ScrollBarDinamHighIn", 3, 1, 50, 20, 55, 100, 70},
        {"SpeedButtonSpeedkolvo", "N", "ScrollBarDinamSpeedKolvo", "ScrollBarDinamLowerKolvo", "ScrollBarDinamHighKLV", 7, 1, 4, 3, 5, 12, 9},
        {"SpeedButtonSpeedCorner", "S", "ScrollBarDinamSpeedCorner", "ScrollBarDinamLowerCorner", "ScrollBarDinamHighCorn", 5, 1, 90, 20, 100, 250, 200},
    };
    for (int c = 0; c < DinamicChannelCount; ++c) {
        const ChannelRow& r = rows[c];
        // Rows are 26 pixels apart: channel 0 is at y = 64 and channel 4 at y = 168.
        const int y = 64 + c * 26;
        auto* b = new TSpeedButton(QString::fromLatin1(r.button), QString::fromLatin1(r.caption),
                                   QCoreApplication::translate("TBaseForm", "Содать "), page);
        b->makeToggle();
        // The button is 20 high and the bars 16, so starting 2 pixels higher centres it on its
        // row.
        b->setGeometry(280, y - 2, 40, 20);
        ChannelButtons[size_t(c)] = b;
        // The speed range 1 .. 20 is shared by the channels and only the start differs. The x
        // positions 328, 416 and 500 repeat those of the column headings above and must move with
        // them.
        ChannelSpeeds[size_t(c)] = Bar(page, r.speed, 1, 20, r.speedDefault, 10, 328, y, 84);
        ChannelLowers[size_t(c)] = Bar(page, r.lower, r.lowerMin, r.lowerMax, r.lowerDefault, 10, 416, y, 80);
        ChannelUppers[size_t(c)] = Bar(page, r.upper, r.upperMin, r.upperMax, r.upperDefault, 10, 500, y, 84);
    }
    for (int c = 0; c < DinamicChannelCount; ++c) {
        TSpeedButton* const b = ChannelButtons[size_t(c)];
        // The handler asks the button for its state at the time of the click and passes that on as
        // the channel's new on or off.
        b->onClick([this, b, c] { actions_.channel(c, b->down()); });
    }
    SpeedButtonOffall->onClick([this] { actions_.offAll(); });
    SpeedButtonSaveeffect->onClick([this] { actions_.saveSetup(); });
    SpeedButtonLoadEffect->onClick([this] { actions_.loadSetup(); });
}

// ----- The bound controls: each change runs its value command -----

void TFigureArea::bindControls(QWidget* page)
{
    Bindings = new TBoundControls(page, {BoundGroup::Figure, BoundGroup::Dinamic});
    // Builds a view for one label: the returned function keeps its own copy of the label pointer
    // and writes the number it is given as text.
    const auto number = [](QLabel* label) { return [label](int v) { label->setText(QString::number(v)); }; };
    // Views are attached by the bar's name, the same string that buildBars passes to Bar. Renaming
    // a bar means changing both places.
    Bindings->view("ScrollBarGorzStat", number(LabelSizeXStat));
    Bindings->view("ScrollBarVertStat", number(LabelSizeYStat));
    Bindings->view("ScrollBarSizeInStat", number(LabelSizeInStat));
    Bindings->view("ScrollBarOptionStat", number(LabelOptionStat));
    Bindings->view("ScrollBarCornerStat", number(LabelCornerStat));
}

void TFigureArea::changed(const char* control)
{
    Bindings->changed(control);
}

void TFigureArea::showSlots(const ShowChanges& what)
{
    Bindings->showSlots(what);
}

// Brings the kind buttons, the figure bars and the value labels in line with the settings. The
// label texts are written after showGroup, so the slot values replace whatever a view has put
// there on the way. The Dinamic group is not shown here, and the channel buttons are set by
// showPage.
void TFigureArea::showSettings()
{
    showKind();
    SyncBoundGroup(BoundGroup::Figure);
    Bindings->showGroup(BoundGroup::Figure);
    // The labels show the slots, which a bar already at the end of its range
    // leaves as they were (a 0 under a bar at 1), not the bars' values.
    LabelSizeXStat->setText(QString::number(SettingsBlock[Slot::FigureSizeX]));
    LabelSizeYStat->setText(QString::number(SettingsBlock[Slot::FigureSizeY]));
    LabelSizeInStat->setText(QString::number(SettingsBlock[Slot::FigureInner]));
    LabelOptionStat->setText(QString::number(SettingsBlock[Slot::FigureOption]));
    LabelCornerStat->setText(QString::number(SettingsBlock[Slot::FigureCorners]));
}

void TFigureArea::showKind()
{
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    // The range is tested before the cast, since a negative number turned into size_t would index
    // far outside the array. Slot value 3 presses button 3, while -1, 0 and 9 press button 0.
    FigureKindButtons[kind >= 1 && kind <= 8 ? size_t(kind) : 0]->setDown(true);
}

void TFigureArea::showPage()
{
    showKind();
    // The channel toggles take their state from the figure page, not from the settings slots that
    // the kind buttons read.
    for (int c = 0; c < DinamicChannelCount; ++c)
        ChannelButtons[size_t(c)]->setDown(FigurePage().channels[c].on);
}

// The swatch is a picture of the colour at this moment, so it has to be called again after each
// change of the drawing colour.
void TFigureArea::showDrawingColour()
{
    const PointColour c = Document().drawingColour();
    QPixmap swatch(16, 16);
    swatch.fill(QColor(c.r, c.g, c.b));
    SpeedButtonFigureColour->setIcon(QIcon(swatch));
}
