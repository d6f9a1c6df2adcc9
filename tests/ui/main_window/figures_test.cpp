// The "Фигуры" page through the real main window: figure kinds and their bars,
// the animated figure and the effect file.
#include "core/app_settings.h"
#include "core/drawing_colour.h"
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/figure_commands.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "figures/dinamic_figura.h"
#include "figures/figures.h"
#include "support/app_fixture.h"
#include "ui/views/film_strip.h"
#include "support/window_parts.h"
#include "ui/main_window/files_area.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QImage>
#include <QWidget>

#include <cstring>
#include <QLabel>

#include <vector>

namespace {

// Starts from a settings file holding the page's form values, so the bars keep
// their defaults through the start-up synchronisation.
class FigurePage : public AppFixture {
protected:
    // Writes a full-size image of zero bytes and then fills in a few slots, so every slot not
    // named here starts at zero, the figure kind among them. It has to run before the windows are
    // created, because they take these values at start-up; the by-id tests further down call it
    // again for each restart.
    void beforeStart() override
    {
        // A slot number is also the byte offset in the file, one byte per slot. Values above 127
        // do not fit a signed char: 200 is stored as the bit pattern 0xC8 and comes back as 200 in
        // the bars.
        QByteArray bytes(IniFileSize, '\0');
        bytes[Slot::FigureSizeX] = char(200);
        bytes[Slot::FigureSizeY] = char(200);
        bytes[Slot::FigureOption] = char(120);
        bytes[Slot::FigureCorners] = char(5);
        bytes[Slot::FigureSizesLinked] = char(1);
        bytes[Slot::FigureInner] = char(50);
        bytes[Slot::PlaybackPeriod] = char(100);
        writeFile(path(QString::fromLatin1(IniFileName)), bytes);
    }
    // The ASSERT macros return from the enclosing function, so this helper must return void. A
    // failed write marks the test as failed but does not stop it: the caller goes on after the
    // call.
    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A file that cannot be opened reads as an empty array, the same as an empty file, so callers
    // check the size or compare whole contents.
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TScrollBar* bar(const char* name) { return find<TScrollBar>(QString::fromLatin1(name)); }
    TSpeedButton* button(const char* name) { return find<TSpeedButton>(QString::fromLatin1(name)); }
    // The label must exist, since the result of the lookup is dereferenced at once.
    QString label(const char* name) { return find<QLabel>(QString::fromLatin1(name))->text(); }
    // Panel 6 carries the messages of the figure handlers. The point count is in panel 3, which
    // the strip test reads by itself.
    QString status() const { return StatusPanel(form, 6); }
    int32_t slot(int i) const { return SettingsBlock[i]; }
    // Counts how many of the nine kind buttons are down, each true adding one. A result of 1 next
    // to a check that one button is down proves that the other eight were released.
    int downKinds()
    {
        int n = 0;
        for (const char* b : {"SpeedButtonOffMade", "SpeedButtonCucle", "SpeedButtonSpiral", "SpeedButtonSetka",
                              "SpeedButtonMnogoUglov", "SpeedButtonStars", "SpeedButtonPikaFig",
                              "SpeedButtonHotStat", "SpeedButtonMadeSinus"})
            n += button(b)->down();
        return n;
    }
    // The answer is queued before the click, because the click itself opens the dialog and carries
    // on with the file in the same call.
    void loadEffect(const QString& file)
    {
        dialogs.answerFile(file);
        button("SpeedButtonLoadEffect")->click();
    }
    void saveEffect(const QString& file)
    {
        dialogs.answerFile(file);
        button("SpeedButtonSaveeffect")->click();
    }
};

TEST_F(FigurePage, BarsAreBuiltWithTheirRangesDefaultsAndPageSteps)
{
    // For each animated channel the lower bar ends below the start of the upper one: 100 and 101
    // for X and Y, 50 and 55, 4 and 5, 90 and 100. No pair of bar positions can therefore make the
    // thresholds cross.
    struct Case {
        const char* name;
        int min, max, position, pageStep;
    } cases[] = {
        {"ScrollBarGorzStat", 1, 250, 200, 20},        {"ScrollBarVertStat", 1, 250, 200, 20},
        {"ScrollBarOptionStat", 1, 255, 120, 10},      {"ScrollBarCornerStat", 1, 12, 5, 10},
        {"ScrollBarSizeInStat", 1, 100, 50, 1},        {"ScrollBarPoints", 10, 250, 55, 1},
        {"ScrollBarDinamSpeedX", 1, 20, 1, 10},        {"ScrollBarDinamLowerX", 1, 100, 20, 10},
        {"ScrollBarDinamHighX", 101, 250, 200, 10},    {"ScrollBarDinamSpeedY", 1, 20, 3, 10},
        {"ScrollBarDinamLowerY", 1, 100, 20, 10},      {"ScrollBarDinamHighY", 101, 250, 200, 10},
        {"ScrollBarDinamSpeedIn", 1, 20, 3, 10},       {"ScrollBarDinamLowerIn", 1, 50, 20, 10},
        {"ScrollBarDinamHighIn", 55, 100, 70, 10},     {"ScrollBarDinamSpeedKolvo", 1, 20, 7, 10},
        {"ScrollBarDinamLowerKolvo", 1, 4, 3, 10},     {"ScrollBarDinamHighKLV", 5, 12, 9, 10},
        {"ScrollBarDinamSpeedCorner", 1, 20, 5, 10},   {"ScrollBarDinamLowerCorner", 1, 90, 20, 10},
        {"ScrollBarDinamHighCorn", 100, 250, 200, 10},
    };
    for (const Case& c : cases) {
        TScrollBar* b = bar(c.name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->minimum(), c.min) << c.name;
        EXPECT_EQ(b->maximum(), c.max) << c.name;
        // The positions of the first five bars equal the bytes written in beforeStart; the other
        // bars have no slot there and show their built-in defaults.
        EXPECT_EQ(b->position(), c.position) << c.name;
        EXPECT_EQ(b->pageStep(), c.pageStep) << c.name;
        EXPECT_TRUE(Part<QWidget>(form, "TabSheetFigures")->isAncestorOf(b)) << c.name;
    }
    EXPECT_EQ(label("LabelSizeXStat"), QStringLiteral("200"));
    EXPECT_EQ(label("LabelCornerStat"), QStringLiteral("5"));
    EXPECT_EQ(bar("ScrollBarOptionStat")->toolTip(), QStringLiteral("Опция создаваемого объекта"));
    EXPECT_TRUE(find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->isChecked());
    EXPECT_EQ(find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->text(), QStringLiteral("Вместе"));
}

TEST_F(FigurePage, ButtonsCaptionsAndDialogs)
{
    EXPECT_TRUE(button("SpeedButtonOffMade")->down());
    EXPECT_EQ(downKinds(), 1);
    EXPECT_EQ(slot(Slot::FigureKind), 0);
    EXPECT_EQ(button("SpeedButtonSpiral")->toolTip(), QStringLiteral("Создать Спираль"));
    EXPECT_EQ(button("SpeedButtonMadeSinus")->toolTip(), QStringLiteral("Содать "));
    EXPECT_EQ(button("SpeedButtonOffall")->toolTip(), QStringLiteral("Выкл все эффекты"));
    for (const char* name : {"SpeedButtonSpeedX", "SpeedButtonSpeedY", "SpeedButtonSpeedin", "SpeedButtonSpeedkolvo",
                             "SpeedButtonSpeedCorner"}) {
        EXPECT_FALSE(button(name)->down()) << name;
        EXPECT_EQ(button(name)->toolTip(), QStringLiteral("Содать ")) << name;
    }
    QStringList captions;
    // findChildren searches the whole subtree, so labels nested in panels of the page are
    // collected as well.
    for (const QLabel* l : Part<QWidget>(form, "TabSheetFigures")->findChildren<QLabel*>())
        captions << l->text();
    // Captions are matched as whole strings, so leading and trailing spaces count. Further labels
    // on the page do no harm, as only the presence of each listed text is checked.
    for (const char* text : {"Разм, внеш . X=  ", "Y=", "Разм. внутр.", "Cдвиг углов ", "Кол-во углов",
                             "Точек на Pixl", "Вкл динам", "Cкорость изменения", "Нижний порог", "Верхний порог"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(form->filesArea().dialog(QStringLiteral("OpenDialogStatFigura"))->filter, QStringLiteral("Файлы Динамических изменений *.fls|*.fls"));
    EXPECT_EQ(form->filesArea().dialog(QStringLiteral("SaveDialogStatFigura"))->defaultExt, QStringLiteral("fls"));
}

TEST_F(FigurePage, EachKindButtonWritesItsFigureIntoTheCurrentFrame)
{
    // The cases run in turn on the same frame, so each figure has to replace the one before it,
    // also when it is shorter: the spiral ends at 219 after the circle's 359.
    struct Case {
        const char* button;
        int kind;
        const char* status;
        int32_t leng; // -1: not fixed here
    } cases[] = {
        {"SpeedButtonCucle", 1, " Создание окружности", 359},
        {"SpeedButtonSpiral", 2, " Создание спирали", 219},
        {"SpeedButtonSetka", 3, " Создание сетки", 476},
        {"SpeedButtonMnogoUglov", 4, " Создание многоугольника", -1},
        {"SpeedButtonStars", 5, " Создание звезды", -1},
        {"SpeedButtonPikaFig", 6, " Создание остроконечной фигуры", -1},
        {"SpeedButtonHotStat", 7, " Создание горячих точек", 633},
        {"SpeedButtonMadeSinus", 8, " Создание синусоиды", 125},
    };
    // Moving to frame 3 first separates "the current frame" from "frame 0": a generator writing to
    // a fixed frame would fail the check that frame 0 stays empty.
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3);
    ASSERT_EQ(CurrentKadr, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Set again in each pass, since the kind button's click is expected to release it.
        form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->setDown(true);
        button(c.button)->click();
        EXPECT_EQ(slot(Slot::FigureKind), c.kind);
        EXPECT_TRUE(button(c.button)->down());
        EXPECT_EQ(downKinds(), 1);
        EXPECT_FALSE(form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->down());
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        // A floor for the kinds whose length is not fixed in the table: they must still produce a
        // real figure and not one or two points.
        EXPECT_GT(KadrLeng(3), 10);
        if (c.leng >= 0) {
            EXPECT_EQ(KadrLeng(3), c.leng);
        }
        // The comparison covers all slots of the frame and not just the used points, so remains of
        // a longer earlier figure after the last point would show up here.
        EXPECT_EQ(std::memcmp(Kadr(3), MadeBuffer, KadrSlotCount * sizeof(int32_t)), 0);
        EXPECT_EQ(KadrLeng(0), 0);
    }
}

TEST_F(FigurePage, TheStripShowsTheNewFigure)
{
    QWidget* strip = find<QWidget>(QStringLiteral("PaintBoxCinema"));
    ASSERT_TRUE(strip);
    // Makes the cells large enough for the figure to cover a fair number of pixels; expandedTo
    // only enlarges and keeps a side that is already bigger.
    strip->resize(strip->size().expandedTo(QSize(400, 60)));
    const auto render = [strip] {
        QImage image(strip->size(), QImage::Format_RGB32);
        // A new QImage has undefined contents. Without the fill, pixels the strip does not paint
        // could differ between the two renders and pass for a change.
        image.fill(Qt::white);
        strip->render(&image);
        return image;
    };
    const QImage empty = render();
    button("SpeedButtonCucle")->click();
    const QImage circle = render();
    EXPECT_NE(empty, circle);
    int changed = 0;
    for (int y = 0; y < circle.height(); ++y)
        for (int x = 0; x < circle.width(); ++x)
            changed += empty.pixel(x, y) != circle.pixel(x, y);
    EXPECT_GT(changed, 40); // a ring of pixels, not just a counter
}

// With no kind selected, the bars' handlers report the missing figure and leave the frame alone,
// while the click that clears the kind is silent.
TEST_F(FigurePage, NoFigureKindGeneratesNothing)
{
    button("SpeedButtonCucle")->click();
    // One coordinate of the circle serves as a sample: a figure remade with another option could
    // keep the length of 359 and still move its points.
    const int32_t before = Kadr(0)[7];
    form->TimerStatusBarInfoTimer(); // clears the message
    button("SpeedButtonOffMade")->click();
    EXPECT_EQ(slot(Slot::FigureKind), 0);
    EXPECT_EQ(status(), QString()); // the click itself says nothing
    // A value other than zero is planted so that the later zero proves the handler wrote the slot.
    SettingsBlock[Slot::FigureMark] = 5;
    // The default is 120, so this is a real move. Setting the same position again would run no
    // handler and give no message.
    bar("ScrollBarOptionStat")->setPosition(77);
    EXPECT_EQ(status(), QStringLiteral(" Нет Выбранной фигуры! "));
    EXPECT_EQ(slot(Slot::FigureMark), 0);
    EXPECT_EQ(KadrLeng(0), 359);
    EXPECT_EQ(Kadr(0)[7], before);
}

TEST_F(FigurePage, BarsFollowWhileAKindIsSelected)
{
    button("SpeedButtonCucle")->click();
    bar("ScrollBarOptionStat")->setPosition(180);
    EXPECT_EQ(slot(Slot::FigureOption), 180);
    EXPECT_EQ(label("LabelOptionStat"), QStringLiteral("180"));
    bar("ScrollBarCornerStat")->setPosition(1);
    EXPECT_EQ(label("LabelCornerStat"), QStringLiteral("1"));
    // Corners 1, option 180: an ellipse starting at (0, -RY), at (RX, ~0) a quarter on.
    EXPECT_EQ(Kadr(0)[0], 0);
    // Sizes scale by 4,000,000 per unit, so the default size of 200 gives a radius of 800,000,000.
    EXPECT_EQ(Kadr(0)[1], -800000000);
    // A frame holds X and Y alternately, so index 2 * n is the X of point n. With 360 points to
    // the circle, point 90 lies a quarter of the way round.
    EXPECT_EQ(Kadr(0)[2 * 90], 800000000);
    // The density sets the point spacing of figures made of lines. A circle keeps its 360 points,
    // here even with the bar at its maximum.
    bar("ScrollBarPoints")->setPosition(250);
    EXPECT_EQ(KadrLeng(0), 359);
}

// The three expected steps fit (position div 10 + 1) * 4,000,000: the default 55 gives 24,000,000,
// 250 gives 104,000,000 and 10 gives 8,000,000. With integer division a side then takes 33, 7 or
// 100 points, and the four sides together 132, 28 or 400.
TEST_F(FigurePage, DensityBarRemakesLineFiguresWithoutAStoredSlot)
{
    bar("ScrollBarOptionStat")->setPosition(1); // a div 3 = 0: corners on the axes
    bar("ScrollBarCornerStat")->setPosition(4);
    button("SpeedButtonMnogoUglov")->click();
    // Each side spans 800,000,000 on both axes; the closing segment has length zero.
    EXPECT_EQ(KadrLeng(0), 4 * (800000000 / 24000000));
    // Copies 256 slots of four bytes each. The copy is taken after the kind and the other bars are
    // set, so the density bar alone could cause a difference.
    int32_t before[256];
    std::memcpy(before, SettingsBlock, sizeof before);
    bar("ScrollBarPoints")->setPosition(250);
    EXPECT_EQ(KadrLeng(0), 4 * (800000000 / 104000000));
    EXPECT_EQ(status(), QStringLiteral(" Создание многоугольника"));
    EXPECT_EQ(std::memcmp(before, SettingsBlock, sizeof before), 0); // the density lives in its bar only
    bar("ScrollBarPoints")->setPosition(10);
    EXPECT_EQ(KadrLeng(0), 4 * (800000000 / 8000000));
}

// The slot holds what the generator worked with, the bar and its label what the user chose. The
// two may differ after a figure is made, so code that needs the user's value has to read the bar.
TEST_F(FigurePage, GeneratorClampsAreStoredWhileTheBarsKeepTheirValues)
{
    button("SpeedButtonMnogoUglov")->click();
    bar("ScrollBarCornerStat")->setPosition(12);
    // The bar goes up to 12, but the polygon stores at most 10 corners.
    EXPECT_EQ(slot(Slot::FigureCorners), 10);
    EXPECT_EQ(bar("ScrollBarCornerStat")->position(), 12);
    EXPECT_EQ(label("LabelCornerStat"), QStringLiteral("12"));

    button("SpeedButtonHotStat")->click();
    bar("ScrollBarSizeInStat")->setPosition(10);
    // Here the limit works upwards: the chosen 10 is raised to 21 for this kind of figure.
    EXPECT_EQ(slot(Slot::FigureInner), 21);
    EXPECT_EQ(bar("ScrollBarSizeInStat")->position(), 10);
    EXPECT_EQ(label("LabelSizeInStat"), QStringLiteral("10"));
}

TEST_F(FigurePage, SizesMoveTogetherWhileLinked)
{
    button("SpeedButtonCucle")->click();
    bar("ScrollBarGorzStat")->setPosition(120);
    // Moving one bar moves the other through its own handler, which would move the first one back
    // again. This ends there because setting a bar to the position it already has runs no handler.
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 120);
    EXPECT_EQ(slot(Slot::FigureSizeY), 120);
    EXPECT_EQ(label("LabelSizeYStat"), QStringLiteral("120"));
    bar("ScrollBarVertStat")->setPosition(90);
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 90);

    find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->setChecked(false);
    EXPECT_EQ(slot(Slot::FigureSizesLinked), 0);
    bar("ScrollBarGorzStat")->setPosition(30);
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 90);
    EXPECT_EQ(slot(Slot::FigureSizeX), 30);
    EXPECT_EQ(slot(Slot::FigureSizeY), 90);
    // 30 * 4,000,000 = 120,000,000. The Y size stays at 90, so the circle has become an ellipse.
    EXPECT_EQ(Kadr(0)[2 * 90], 30 * 4000000); // the circle's X radius
}

TEST_F(FigurePage, SynchronisationResetsTheKindAndClampsIntoTheBars)
{
    button("SpeedButtonStars")->click();
    SettingsBlock[Slot::FigureSizeX] = 0;   // the bar shows 200: it moves to 1 and stores 1
    SettingsBlock[Slot::FigureSizeY] = 300; // linked off below, so Y stands alone
    SettingsBlock[Slot::FigureSizesLinked] = 0;
    SettingsBlock[Slot::FigureOption] = 120; // unchanged: no handler
    // Pushes the slots into the bars. A bar that moves runs its handler, which writes the clamped
    // position back: 300 becomes 250 in both the bar and the slot.
    form->ReturnAllScroll();
    EXPECT_EQ(slot(Slot::FigureKind), 0);
    EXPECT_TRUE(button("SpeedButtonOffMade")->down());
    EXPECT_EQ(downKinds(), 1);
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 1);
    EXPECT_EQ(slot(Slot::FigureSizeX), 1);
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 250);
    EXPECT_EQ(slot(Slot::FigureSizeY), 250);
    EXPECT_EQ(label("LabelSizeYStat"), QStringLiteral("250"));
    EXPECT_FALSE(find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->isChecked());

    // A bar already at its minimum keeps a slot of 0, and the label shows it.
    SettingsBlock[Slot::FigureSizeX] = 0;
    // 0 clamps to 1, where the bar already stands after the first call. Nothing moves, so no
    // handler runs to replace the 0 in the slot.
    form->ReturnAllScroll();
    EXPECT_EQ(slot(Slot::FigureSizeX), 0);
    EXPECT_EQ(label("LabelSizeXStat"), QStringLiteral("0"));
}

// ----- The animated figure -----

TEST_F(FigurePage, ChannelXBouncesBetweenItsThresholds)
{
    // While the sizes are linked each X step would drag Y along; Y is expected to stay at 200 to
    // the end.
    find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->setChecked(false);
    button("SpeedButtonCucle")->click();
    button("SpeedButtonSpeedX")->click();
    ASSERT_TRUE(button("SpeedButtonSpeedX")->down());
    std::vector<int> seen;
    // The channel starts at 200 with a speed of 1, a lower threshold of 20 and an upper one of
    // 200. It takes 180 ticks down (index 179 shows 20) and 180 up (index 359 shows 200), and two
    // more ticks show the second turn. Both thresholds are reached exactly, and neither is
    // repeated.
    for (int t = 0; t < 362; ++t) {
        // Clears the message, so that the status check below sees what this tick wrote and not the
        // text left by the one before.
        form->TimerStatusBarInfoTimer();
        form->GreateDinamicFigura();
        seen.push_back(bar("ScrollBarGorzStat")->position());
        ASSERT_EQ(status(), QStringLiteral(" Создание окружности")) << t;
    }
    EXPECT_EQ(seen[0], 199);
    EXPECT_EQ(seen[179], 20);
    EXPECT_EQ(seen[180], 21);
    EXPECT_EQ(seen[359], 200);
    EXPECT_EQ(seen[360], 199);
    EXPECT_EQ(seen[361], 198);
    EXPECT_EQ(slot(Slot::FigureSizeX), 198);
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 200);
    // 198 * 4,000,000 = 792,000,000, the radius for the last position and not for one tick
    // earlier.
    EXPECT_EQ(Kadr(0)[2 * 90], 198 * 4000000); // the frame follows the bar
}

TEST_F(FigurePage, LinkedSizesFollowTheXBarWhenBothStep)
{
    button("SpeedButtonCucle")->click();
    button("SpeedButtonSpeedX")->click();
    button("SpeedButtonSpeedY")->click();
    // Y would otherwise step only every third tick; at 1 both channels are due in the same tick.
    bar("ScrollBarDinamSpeedY")->setPosition(1);
    SettingsBlock[Slot::FigureSizeY] = 150; // out of step with its bar
    form->GreateDinamicFigura();
    // Both end at 199, one step from the bars' common 200. A second step added by Y would give
    // 198, and a step from the planted slot value would give 149.
    EXPECT_EQ(slot(Slot::FigureSizeX), 199);
    EXPECT_EQ(slot(Slot::FigureSizeY), 199);
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 199);

    button("SpeedButtonSpeedX")->click(); // off: only Y steps and sets both
    form->GreateDinamicFigura();
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 198);
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 198);
}

// The speed is a period in ticks: at the default 7 the corner count changes on the first tick and
// then on every seventh. From 5 it runs down to the lower threshold 3, up to the upper 9 and down
// again, so 70 ticks give ten values.
TEST_F(FigurePage, CornerCountRunsOnAPolygon)
{
    button("SpeedButtonMnogoUglov")->click();
    button("SpeedButtonSpeedkolvo")->click();
    std::vector<int> values;
    for (int t = 0; t < 7 * 10; ++t) {
        form->GreateDinamicFigura();
        // The first tick always lands here, so values.back() in the other branch has an element to
        // read.
        if (t % 7 == 0)
            values.push_back(bar("ScrollBarCornerStat")->position());
        else
            ASSERT_EQ(bar("ScrollBarCornerStat")->position(), values.back()) << t;
    }
    EXPECT_EQ(values, (std::vector<int>{4, 3, 4, 5, 6, 7, 8, 9, 8, 7}));
}

// Without a kind the channels are frozen and not reset: positions and countdowns stay as they are,
// and the animation goes on from there when a kind is chosen again.
TEST_F(FigurePage, NothingMovesWithoutAFigureKind)
{
    button("SpeedButtonSpeedX")->click();
    button("SpeedButtonSpeedkolvo")->click();
    button("SpeedButtonCucle")->click();
    form->GreateDinamicFigura();
    // Taken after one tick with a figure, so the countdown has been started by its channel and is
    // not just an initial value.
    const int32_t countdown = DinamicCountdown[ChannelKolvo];
    button("SpeedButtonOffMade")->click();
    // 20 is not a multiple of the channel's period of 7, so a countdown that kept running could
    // not come back to the same value by chance.
    for (int t = 0; t < 20; ++t)
        form->GreateDinamicFigura();
    EXPECT_EQ(DinamicCountdown[ChannelKolvo], countdown);
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 199);
    button("SpeedButtonCucle")->click();
    form->GreateDinamicFigura();
    EXPECT_EQ(DinamicCountdown[ChannelKolvo], countdown - 1);
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 198);
}

TEST_F(FigurePage, TickRegeneratesACircleIntoANewCurrentFrame)
{
    button("SpeedButtonSpiral")->click();
    // Set directly and not through the tape bar, so no bar handler runs and only the tick can fill
    // the frame.
    CurrentKadr = 5;
    form->GreateDinamicFigura();
    // The spiral's length follows the inner size: 4 * 50 + 19 = 219. The load test further down
    // uses the same sum with an inner size of 40.
    EXPECT_EQ(KadrLeng(5), 219);

    button("SpeedButtonSetka")->click(); // grids follow only their bars
    CurrentKadr = 6;
    form->GreateDinamicFigura();
    EXPECT_EQ(KadrLeng(6), 0);
}

// A tick that writes the figure into a frame just made current (the bars stand
// still, so no bar handler redraws) shows it at once: the current cell alone is
// repainted and panel "Leng" follows; a tick that writes the same frame again
// paints nothing.
TEST_F(FigurePage, TheStripFollowsATickThatRewritesTheCurrentFrame)
{
    form->show();
    // Paint events reach a widget only once its window is exposed, so without this wait the paint
    // counts below could stay at zero.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    button("SpeedButtonCucle")->click();
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(5); // an empty frame
    Part<QTimer>(form, "TimerEffects")->stop();          // the ticks come from the test alone
    // Delivers the repaints still pending from the show, the click and the tape move. They would
    // otherwise be counted as paints caused by the tick.
    QApplication::processEvents();
    ASSERT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: 1"));
    TFilmStrip* strip = find<TFilmStrip>(QStringLiteral("PaintBoxCinema"));
    const int before = strip->paintCount();

    form->GreateDinamicFigura();
    EXPECT_EQ(KadrLeng(5), 359);
    // The panel shows one more than KadrLeng, which is the index of the last point: 359 gives 360,
    // and an empty frame gave 1 above.
    EXPECT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: 360"));
    QApplication::processEvents();
    // Exactly one paint, and its rectangle is the current cell: a repaint of the whole strip would
    // also show the figure but fail the next check.
    EXPECT_EQ(strip->paintCount(), before + 1);
    EXPECT_EQ(strip->lastPaintRect(), CinemaCellArea(Cinema::CurrentCell, strip->height()));

    form->GreateDinamicFigura();
    QApplication::processEvents();
    EXPECT_EQ(strip->paintCount(), before + 1);
}

TEST_F(FigurePage, OffAllReleasesEveryChannel)
{
    // The channel buttons can be pressed with no figure kind selected; they only mark which
    // channels step once there is a figure.
    for (const char* name : {"SpeedButtonSpeedX", "SpeedButtonSpeedY", "SpeedButtonSpeedin", "SpeedButtonSpeedkolvo",
                             "SpeedButtonSpeedCorner"})
        button(name)->click();
    EXPECT_TRUE(button("SpeedButtonSpeedCorner")->down());
    EXPECT_TRUE(button("SpeedButtonSpeedX")->down()); // each button is alone
    button("SpeedButtonOffall")->click();
    for (const char* name : {"SpeedButtonSpeedX", "SpeedButtonSpeedY", "SpeedButtonSpeedin", "SpeedButtonSpeedkolvo",
                             "SpeedButtonSpeedCorner"})
        EXPECT_FALSE(button(name)->down()) << name;
}

// ----- The effect file -----

TEST_F(FigurePage, SaveWritesTheSetUpBytes)
{
    button("SpeedButtonHotStat")->click();
    // Unlinks the sizes so that Y can go to 33 while X keeps its 200; the file must hold both as
    // they are.
    find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->setChecked(false);
    bar("ScrollBarPoints")->setPosition(250);
    bar("ScrollBarVertStat")->setPosition(33);
    bar("ScrollBarSizeInStat")->setPosition(10); // the slot becomes 21; the file keeps the bar
    button("SpeedButtonSpeedin")->click();
    button("SpeedButtonSpeedCorner")->click();
    bar("ScrollBarDinamLowerCorner")->setPosition(80);
    bar("ScrollBarDinamLowerKolvo")->setPosition(2);
    bar("ScrollBarDinamHighCorn")->setPosition(240);
    bar("ScrollBarDinamSpeedCorner")->setPosition(17);
    saveEffect(path(QStringLiteral("one.fls")));
    ASSERT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("SaveDialogStatFigura"));

    const QByteArray bytes = readFile(path(QStringLiteral("one.fls")));
    ASSERT_EQ(bytes.size(), 256);
    // Offsets by tens: 100 to 105 hold the static bars, 110 on the switches, 120 on the speeds,
    // 130 on the lower thresholds, 140 on the upper ones and 150 the kind. Within a group the
    // order is X, Y, inner size, corner shift, corner count, so the last two stand the other way
    // round than in the channel list. Byte 133 holds the corner count's lower threshold of 2, and
    // the 80 set for the corner shift has no byte.
    const std::pair<int, int> expected[] = {
        {100, 250}, {101, 200}, {102, 33}, {103, 10}, {104, 120}, {105, 5},
        {110, 0}, {111, 0}, {112, 1}, {113, 1}, {114, 0},
        {120, 1}, {121, 3}, {122, 3}, {123, 17}, {124, 7},
        {130, 20}, {131, 20}, {132, 20}, {133, 2}, {134, 0},
        {140, 200}, {141, 200}, {142, 70}, {143, 240}, {144, 9},
        {150, 7},
    };
    // The table also lists offsets expected to be zero. Only the others are counted, so that the
    // total can be set against the number of filled bytes in the whole file.
    int nonZero = 0;
    for (const auto& [offset, value] : expected) {
        // Read as unsigned, since 250, 240 and 200 would come out negative from a signed char.
        EXPECT_EQ(uint8_t(bytes[offset]), value) << offset;
        nonZero += value != 0;
    }
    int filled = 0;
    for (const char b : bytes)
        filled += b != 0;
    EXPECT_EQ(filled, nonZero); // nothing else written
}

TEST_F(FigurePage, LoadRestoresTheSetUpWithoutGeneratingTheNewKind)
{
    // Longer than the 256 bytes of an effect file. The extra part is accepted and dropped: the
    // byte at 299 does not reach the save at the end, which is 256 bytes long again.
    QByteArray bytes(300, '\0');
    bytes[0] = char(9); // a byte without meaning, kept for the next save
    bytes[100] = char(30);
    bytes[101] = char(70);
    bytes[102] = char(140);
    bytes[103] = char(40);
    bytes[104] = char(33);
    bytes[105] = char(7);
    bytes[110] = char(1);
    bytes[114] = char(1);
    bytes[123] = char(4);
    bytes[133] = char(2);
    bytes[140] = char(255); // clamps into the bar
    bytes[143] = char(150);
    bytes[150] = char(2);
    bytes[299] = char(1);
    writeFile(path(QStringLiteral("in.fls")), bytes);

    // A kind different from the file's is selected first. The bars' handlers therefore have a
    // figure to remake during the load, and a switch to the spiral can be told apart from it.
    button("SpeedButtonMnogoUglov")->click();
    loadEffect(path(QStringLiteral("in.fls")));
    ASSERT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.fileDialogs.back().name, QStringLiteral("OpenDialogStatFigura"));

    // Linked sizes end at the file's Y value; the static bars ran their handlers.
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 140);
    // The link is a setting of the page, on since beforeStart, and not part of the file. With the
    // link off, the bars would keep the file's separate 70 and 140.
    EXPECT_EQ(bar("ScrollBarVertStat")->position(), 140);
    EXPECT_EQ(bar("ScrollBarPoints")->position(), 30);
    EXPECT_EQ(slot(Slot::FigureInner), 40);
    EXPECT_EQ(slot(Slot::FigureOption), 33);
    EXPECT_EQ(slot(Slot::FigureCorners), 7);
    EXPECT_EQ(bar("ScrollBarDinamSpeedCorner")->position(), 4);
    EXPECT_EQ(bar("ScrollBarDinamSpeedX")->position(), 1); // byte 0 clamps to the minimum
    EXPECT_EQ(bar("ScrollBarDinamLowerKolvo")->position(), 2);
    // Both corner lower thresholds are filled from byte 133.
    EXPECT_EQ(bar("ScrollBarDinamLowerCorner")->position(), 2);
    EXPECT_EQ(bar("ScrollBarDinamHighX")->position(), 250);
    EXPECT_EQ(bar("ScrollBarDinamHighCorn")->position(), 150);
    EXPECT_TRUE(button("SpeedButtonSpeedX")->down());
    EXPECT_TRUE(button("SpeedButtonSpeedkolvo")->down());
    EXPECT_FALSE(button("SpeedButtonSpeedCorner")->down());
    EXPECT_EQ(slot(Slot::FigureKind), 2);
    EXPECT_TRUE(button("SpeedButtonSpiral")->down());
    EXPECT_EQ(downKinds(), 1);
    // The bars' handlers remade the polygon that was selected; the spiral comes
    // with the next tick.
    EXPECT_EQ(PointCursor, KadrLeng(0) + 1);
    // The file switched two channels on. Releasing them first means the next tick only generates
    // the figure from the loaded values and does not also step a bar.
    form->SpeedButtonOffallClick();
    form->GreateDinamicFigura();
    // The loaded inner size of 40 gives 179, not the 219 of the default 50, so the spiral was made
    // from the file's values.
    EXPECT_EQ(KadrLeng(0), 4 * 40 + 19);

    // Bytes that carry no value travel on to the next save.
    saveEffect(path(QStringLiteral("out.fls")));
    const QByteArray out = readFile(path(QStringLiteral("out.fls")));
    ASSERT_EQ(out.size(), 256);
    EXPECT_EQ(out[0], char(9));
    EXPECT_EQ(uint8_t(out[133]), 2);
    EXPECT_EQ(uint8_t(out[150]), 2);
}

TEST_F(FigurePage, DifferingLowerCornerThresholdsComeBackFromTheCornerCount)
{
    bar("ScrollBarDinamLowerCorner")->setPosition(60);
    bar("ScrollBarDinamLowerKolvo")->setPosition(4);
    saveEffect(path(QStringLiteral("e.fls")));
    // Moves the bar away from the saved value, so that the 4 below can only come from the file.
    bar("ScrollBarDinamLowerKolvo")->setPosition(1);
    loadEffect(path(QStringLiteral("e.fls")));
    EXPECT_EQ(bar("ScrollBarDinamLowerKolvo")->position(), 4);
    // The 60 set before the save is replaced as well, because one byte serves both thresholds.
    EXPECT_EQ(bar("ScrollBarDinamLowerCorner")->position(), 4);
}

// The kinds run from 0 to 8. A higher byte is kept in the slot as it is, but the page treats it as
// no figure: the off button is down and the bars' handlers report that nothing is selected.
TEST_F(FigurePage, KindByteNineSelectsNoFigure)
{
    QByteArray bytes(256, '\0');
    bytes[100] = char(55);
    bytes[101] = char(200);
    bytes[102] = char(200);
    bytes[103] = char(50);
    bytes[104] = char(120);
    bytes[105] = char(5);
    bytes[150] = char(9);
    writeFile(path(QStringLiteral("nine.fls")), bytes);
    button("SpeedButtonCucle")->click();
    loadEffect(path(QStringLiteral("nine.fls")));
    EXPECT_EQ(slot(Slot::FigureKind), 9);
    EXPECT_TRUE(button("SpeedButtonOffMade")->down());
    EXPECT_EQ(downKinds(), 1);
    // The file set this bar to 5, so 6 is a real move and its handler runs.
    bar("ScrollBarCornerStat")->setPosition(6);
    EXPECT_EQ(status(), QStringLiteral(" Нет Выбранной фигуры! "));
}

TEST_F(FigurePage, ShortMissingOrUnwritableFilesShowAnErrorAndApplyNothing)
{
    // One byte short of the required 256. The fill of 3 differs from the bars' current positions,
    // so a value applied before the length check would show in the checks below.
    QByteArray bytes(255, char(3));
    writeFile(path(QStringLiteral("short.fls")), bytes);
    loadEffect(path(QStringLiteral("short.fls")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("short.fls")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("255")));
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 200);
    EXPECT_EQ(bar("ScrollBarPoints")->position(), 55);
    // The effect block itself is untouched too: none of the short file's bytes got into it before
    // the error.
    EXPECT_EQ(EffectBlock[101], 0);

    loadEffect(path(QStringLiteral("absent.fls")));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("absent.fls")));

    // The parent directories do not exist, so the file cannot be created and the save must report
    // it.
    saveEffect(path(QStringLiteral("no/such/dir/e.fls")));
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[2].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[2].text.contains(QStringLiteral("e.fls")));
}

TEST_F(FigurePage, CancelledDialogsDoNothing)
{
    dialogs.answerFile(std::nullopt);
    button("SpeedButtonLoadEffect")->click();
    dialogs.answerFile(std::nullopt);
    button("SpeedButtonSaveeffect")->click();
    // Both dialogs were really opened; without this the test would also pass if the clicks did
    // nothing at all.
    EXPECT_EQ(dialogs.fileDialogs.size(), 2);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(bar("ScrollBarGorzStat")->position(), 200);
}

} // namespace

// ----- The figure commands by id -----

// Each figure command run by id gives the same show, page and buttons as its
// button on the same start.
TEST_F(FigurePage, EachCommandByIdGivesTheSameShowAsItsButton)
{
    EffectSetup setup;
    setup.density = 90;
    setup.sizeX = 120;
    setup.sizeY = 70;
    setup.inner = 30;
    setup.option = 60;
    setup.corners = 8;
    // Every channel gets the lower threshold 3, since two of them share one byte in the file. The
    // upper value is 150 except for ChannelIn with 110 and ChannelKolvo with 10. The 110 lies
    // above its bar's maximum of 100, so loading has to clamp on both routes alike.
    for (int c = 0; c < DinamicChannelCount; ++c)
        setup.channels[c] = {c % 2 == 0, 4 + c, 3, 150 - 40 * (c == ChannelIn) - 140 * (c == ChannelKolvo)};
    setup.kind = 3;
    uint8_t block[EffectFileSize] = {};
    EncodeEffectSetup(setup, block);
    const QString effectFile = path(QStringLiteral("setup.fls"));
    writeFile(effectFile, QByteArray(reinterpret_cast<const char*>(block), EffectFileSize));

    // One list serves buttons and menu items: the name is first looked up as an action and taken
    // as a page button if there is none.
    struct Case {
        QString id;
        const char* button; // or the "Фигуры" menu's item
        CommandArgs args;
    };
    std::vector<Case> cases;
    const char* const kindButtons[9] = {"SpeedButtonOffMade", "SpeedButtonCucle", "SpeedButtonSpiral",
                                        "SpeedButtonSetka", "SpeedButtonMnogoUglov", "SpeedButtonStars",
                                        "SpeedButtonPikaFig", "SpeedButtonHotStat", "SpeedButtonMadeSinus"};
    for (int k = 0; k < 9; ++k)
        cases.push_back({QString::fromLatin1(FigureKindCommands[k]), kindButtons[k], {}});
    const char* const channelButtons[DinamicChannelCount] = {"SpeedButtonSpeedX", "SpeedButtonSpeedY",
                                                             "SpeedButtonSpeedin", "SpeedButtonSpeedkolvo",
                                                             "SpeedButtonSpeedCorner"};
    for (int c = 0; c < DinamicChannelCount; ++c)
        cases.push_back({QString::fromLatin1(DinamicChannelCommands[c]), channelButtons[c], {}});
    const std::pair<const char*, const char*> items[] = {
        {"itemCircle", "figure.circle"}, {"itemSpiral", "figure.spiral"}, {"itemLines", "figure.hotLine"},
        {"itemGrids", "figure.grid"},    {"itemPolygons", "figure.polygon"}, {"itemStars", "figure.star"},
        {"itemRays", "figure.rays"},
    };
    for (const auto& [item, id] : items)
        cases.push_back({QString::fromLatin1(id), item, {}});
    cases.push_back({QStringLiteral("figure.offAll"), "SpeedButtonOffall", {}});
    cases.push_back({QStringLiteral("figure.loadSetup"), "SpeedButtonLoadEffect", {effectFile}});
    cases.push_back({QStringLiteral("figure.colour"), "SpeedButtonFigureColour", {QColor(200, 10, 90)}});
    cases.push_back({QStringLiteral("figure.saveSetup"), "SpeedButtonSaveeffect", {path(QStringLiteral("byId.fls"))}});

    // Everything a command may change, gathered as plain values so that it outlives the window it
    // was taken from. The defaulted comparison covers all four members.
    struct Shot {
        std::vector<int32_t> points; // frames 0 .. 5 and the settings block
        std::vector<PointAttr> attr;
        std::vector<int> controls; // the page's bars and buttons
        QByteArray saved;
        bool operator==(const Shot&) const = default;
    };
    const char* const bars[] = {"ScrollBarPoints", "ScrollBarGorzStat", "ScrollBarVertStat", "ScrollBarSizeInStat",
                                "ScrollBarOptionStat", "ScrollBarCornerStat", "ScrollBarDinamSpeedX",
                                "ScrollBarDinamLowerIn", "ScrollBarDinamHighKLV", "ScrollBarDinamHighCorn"};
    const auto shot = [&](const QString& savedFile) {
        Shot s;
        s.points.assign(SettingsBlock, SettingsBlock + SettingsSlotCount);
        // Copies six frames in one go, which relies on the frames lying one after another in
        // memory. The active frame is 3, so writes to its neighbours on either side are noticed
        // too.
        s.points.insert(s.points.end(), Kadr(0), Kadr(0) + 6 * KadrSlotCount);
        s.attr.assign(KadrAttr(0), KadrAttr(0) + 6 * KadrAttrCount);
        for (const char* b : bars)
            s.controls.push_back(bar(b)->position());
        for (const char* b : kindButtons)
            s.controls.push_back(button(b)->down());
        for (const char* b : channelButtons)
            s.controls.push_back(button(b)->down());
        const PointColour c = DrawingColour();
        s.controls.insert(s.controls.end(), {c.r, c.g, c.b});
        // Before the save case neither file exists and both sides hold an empty array; only the
        // save case compares real contents.
        s.saved = readFile(savedFile);
        return s;
    };
    int starts = 0;
    // The same start each time: a new window on the same settings file, a
    // star drawn into frame 3 at a density of 120 and channel Y on.
    const auto start = [&] {
        // The order matters: the old windows go first, then the state that outlives them is reset
        // and the settings are written, and only then are the new windows created from them. A
        // step out of place would let the previous case leak into the next.
        DestroyAppWindows();
        ResetLastingState();
        SetAppSettingsFile(path(QStringLiteral("settings-%1.ini").arg(++starts)));
        beforeStart();
        CreateAppWindows();
        // The old pointer refers to a destroyed window, and the lookups and calls that follow go
        // through this member.
        form = BaseForm;
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3);
        bar("ScrollBarPoints")->setPosition(120);
        button("SpeedButtonStars")->click();
        button("SpeedButtonSpeedY")->click();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " / " + c.button);
        start();
        // Answers are queued only for the click. A command run by id gets the file or colour as an
        // argument and must open no dialog.
        if (c.id == QStringLiteral("figure.loadSetup"))
            dialogs.answerFile(effectFile);
        if (c.id == QStringLiteral("figure.saveSetup"))
            dialogs.answerFile(path(QStringLiteral("byButton.fls")));
        if (c.id == QStringLiteral("figure.colour"))
            dialogs.answerColour(c.args.first().value<QColor>());
        // Counted on the first start and also subtracted after the second, which works because
        // every start builds the same history.
        const int steps = Document().history().undoCount();
        if (QAction* item = form->action(QString::fromLatin1(c.button)))
            item->trigger();
        else
            button(c.button)->click();
        const Shot clicked = shot(path(QStringLiteral("byButton.fls")));
        const int clickSteps = Document().history().undoCount() - steps;
        // A pointer and not a copy. It is read again after the restart below, so the text of the
        // name has to outlive the history it came from.
        const char* clickStep = Document().history().undoName();

        start();
        ASSERT_TRUE(Commands().run(c.id, c.args));
        const Shot run = shot(path(QStringLiteral("byId.fls")));
        EXPECT_TRUE(run == clicked);
        // The comparison above already covers these two; they are repeated because their failure
        // output names the differing elements.
        EXPECT_EQ(run.points, clicked.points);
        EXPECT_EQ(run.controls, clicked.controls);
        EXPECT_EQ(Document().history().undoCount() - steps, clickSteps);
        EXPECT_STREQ(Document().history().undoName(), clickStep);
    }
    // Two empty results would compare equal in the save case, so this makes sure that a complete
    // file was written.
    EXPECT_EQ(readFile(path(QStringLiteral("byId.fls"))).size(), EffectFileSize);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A figure page bar's value command, run by id, sets the one value that its
// bar shows, the effect file keeps and the animated figure's ticks work from:
// the ticks after it are those after the same file loaded, and not those
// without it.
TEST_F(FigurePage, EachBarCommandByIdIsTheValueItsBarTheEffectFileAndTheTicksSee)
{
    using Field = int32_t& (*)(EffectSetup&);
    // The accessor returns a reference into the decoded setup. Lambdas without captures convert to
    // this plain function pointer, and nullptr can then mark a value without a byte.
    struct Row {
        const char* id;
        const char* bar;
        int value;
        Field saved; // nullptr: the file keeps no byte of its own for it
        bool sharesItsByte = false; // a loaded file gives its value to the corner shift's lower threshold too
    };
    // The threshold rows use the ends of the bars: the lower ones at their maximum, the upper ones
    // at their minimum. This is as far as a threshold can go towards its partner, so the channel's
    // path changes early in the run.
    const Row rows[] = {
        {"figure.points", "ScrollBarPoints", 90, [](EffectSetup& s) -> int32_t& { return s.density; }},
        {"figure.sizeX", "ScrollBarGorzStat", 30, [](EffectSetup& s) -> int32_t& { return s.sizeX; }},
        {"figure.sizeY", "ScrollBarVertStat", 30, [](EffectSetup& s) -> int32_t& { return s.sizeY; }},
        {"figure.inner", "ScrollBarSizeInStat", 27, [](EffectSetup& s) -> int32_t& { return s.inner; }},
        {"figure.option", "ScrollBarOptionStat", 9, [](EffectSetup& s) -> int32_t& { return s.option; }},
        {"figure.corners", "ScrollBarCornerStat", 7, [](EffectSetup& s) -> int32_t& { return s.corners; }},
        {"figure.dinamic.x.speed", "ScrollBarDinamSpeedX", 4,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelX].speed; }},
        {"figure.dinamic.x.lower", "ScrollBarDinamLowerX", 100,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelX].lower; }},
        {"figure.dinamic.x.upper", "ScrollBarDinamHighX", 101,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelX].upper; }},
        {"figure.dinamic.y.speed", "ScrollBarDinamSpeedY", 4,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelY].speed; }},
        {"figure.dinamic.y.lower", "ScrollBarDinamLowerY", 100,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelY].lower; }},
        {"figure.dinamic.y.upper", "ScrollBarDinamHighY", 101,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelY].upper; }},
        {"figure.dinamic.in.speed", "ScrollBarDinamSpeedIn", 4,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelIn].speed; }},
        {"figure.dinamic.in.lower", "ScrollBarDinamLowerIn", 50,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelIn].lower; }},
        {"figure.dinamic.in.upper", "ScrollBarDinamHighIn", 55,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelIn].upper; }},
        {"figure.dinamic.kolvo.speed", "ScrollBarDinamSpeedKolvo", 4,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelKolvo].speed; }},
        {"figure.dinamic.kolvo.lower", "ScrollBarDinamLowerKolvo", 4,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelKolvo].lower; }, true},
        {"figure.dinamic.kolvo.upper", "ScrollBarDinamHighKLV", 5,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelKolvo].upper; }},
        {"figure.dinamic.corner.speed", "ScrollBarDinamSpeedCorner", 4,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelCorner].speed; }},
        {"figure.dinamic.corner.lower", "ScrollBarDinamLowerCorner", 90, nullptr},
        {"figure.dinamic.corner.upper", "ScrollBarDinamHighCorn", 100,
         [](EffectSetup& s) -> int32_t& { return s.channels[ChannelCorner].upper; }},
    };
    // Returns nothing, as ASSERT_TRUE requires inside a lambda. A failed command marks the test
    // but does not end it.
    const auto run = [](const char* id, const CommandArgs& args) {
        ASSERT_TRUE(Commands().run(QString::fromLatin1(id), args)) << id;
    };
    int starts = 0;
    // The same start each time: a polygon on unlinked sizes just above the
    // channels' lower thresholds, every channel on and stepping each tick, so
    // that every bar's value shows within a few ticks.
    const auto start = [&] {
        DestroyAppWindows();
        ResetLastingState();
        SetAppSettingsFile(path(QStringLiteral("values-%1.ini").arg(++starts)));
        beforeStart();
        CreateAppWindows();
        form = BaseForm;
        run("figure.polygon", {});
        // Unlinked, so that sizeX and sizeY can be set, stepped and compared one at a time.
        run("figure.sizesLinked", {0});
        // The corner shift's lower threshold is set to 3, which is also the default for the corner
        // count. A load fills both from the same byte, so with equal values it changes neither,
        // and the ticks after a load can match those before it.
        for (const auto& [id, v] : {std::pair{"figure.sizeX", 25}, {"figure.sizeY", 25}, {"figure.inner", 22},
                                    {"figure.option", 5}, {"figure.corners", 4}, {"figure.dinamic.corner.lower", 3}})
            run(id, {v});
        for (const char* channel : DinamicChannelCommands) {
            run(channel, {true});
            // The speed's id is the channel's id with a suffix. The temporary byte array lives
            // until the end of the statement, so its pointer is valid throughout the call.
            run((QByteArray(channel) + ".speed").constData(), {1});
        }
    };
    // What the ticks make: the figure slots and the current frame after each.
    const auto ticks = [&] {
        std::vector<int32_t> seen;
        // Long enough for the upper threshold to matter: X goes from 25 down to 20 in 5 ticks and
        // needs 81 more to reach 101, so it turns at tick 86. With the default 200 it would still
        // be rising after 120 ticks.
        for (int t = 0; t < 120; ++t) {
            form->GreateDinamicFigura();
            // The range runs from FigureSizeX up to and including FigureInner, hence the + 1, and
            // relies on the figure slots lying next to each other.
            seen.insert(seen.end(), SettingsBlock + Slot::FigureSizeX, SettingsBlock + Slot::FigureInner + 1);
            const int k = ClampKadr(CurrentKadr);
            seen.insert(seen.end(), Kadr(k), Kadr(k) + KadrSlotCount);
        }
        return seen;
    };
    start();
    const std::vector<int32_t> without = ticks();

    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        start();
        run(r.id, {r.value});
        EXPECT_EQ(bar(r.bar)->position(), r.value);
        const QString file = path(QStringLiteral("%1.fls").arg(QString::fromLatin1(r.id)));
        // Saved before any tick: the ticks move the bars, and the file is written from the bars'
        // positions.
        run("figure.saveSetup", {file});
        const QByteArray bytes = readFile(file);
        ASSERT_EQ(bytes.size(), EffectFileSize);
        EffectSetup saved = DecodeEffectSetup(reinterpret_cast<const uint8_t*>(bytes.constData()));
        if (r.saved)
            EXPECT_EQ(r.saved(saved), r.value);
        const std::vector<int32_t> after = ticks();
        EXPECT_NE(after, without) << "the ticks work from the value";
        // A value without a byte of its own cannot come back from the file, so this row ends after
        // the check of the ticks.
        if (!r.saved)
            continue;

        // A new start puts the bar back to its starting value, so what it shows after the load
        // comes from the file.
        start();
        run("figure.loadSetup", {file});
        EXPECT_EQ(bar(r.bar)->position(), r.value);
        // Loading a shared byte of 4 also raises the corner shift's threshold from 3 to 4, which
        // alters the animation. The ticks therefore cannot be compared for this row, and the
        // second bar is checked instead.
        if (r.sharesItsByte)
            EXPECT_EQ(bar("ScrollBarDinamLowerCorner")->position(), r.value);
        else
            EXPECT_EQ(after, ticks()) << "the same ticks from the same value loaded";
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// An undo or redo puts the settings back under the page: the kind buttons, the
// bars and their value labels show the restored slots, each step in turn.
TEST_F(FigurePage, UndoAndRedoShowTheRestoredKindBarsAndLabels)
{
    // The actions are found by object name: N65 undoes one step and itemRedo redoes one.
    const auto menu = [this](const char* name) { form->findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    button("SpeedButtonStars")->click();
    bar("ScrollBarCornerStat")->setPosition(7);
    bar("ScrollBarGorzStat")->setPosition(90);
    ASSERT_EQ(label("LabelCornerStat"), QStringLiteral("7"));
    ASSERT_EQ(label("LabelSizeXStat"), QStringLiteral("90"));

    struct Shown {
        const char* kindButton;
        int corners, sizeX;
    };
    // Bar, label and slot are checked separately, because a restore could put the slot back
    // without moving the bar, or move the bar without refreshing its label.
    const auto expectShown = [this](const Shown& s) {
        EXPECT_TRUE(button(s.kindButton)->down());
        EXPECT_EQ(downKinds(), 1);
        EXPECT_EQ(bar("ScrollBarCornerStat")->position(), s.corners);
        EXPECT_EQ(label("LabelCornerStat"), QString::number(s.corners));
        EXPECT_EQ(slot(Slot::FigureCorners), s.corners);
        EXPECT_EQ(bar("ScrollBarGorzStat")->position(), s.sizeX);
        EXPECT_EQ(label("LabelSizeXStat"), QString::number(s.sizeX));
        EXPECT_EQ(slot(Slot::FigureSizeX), s.sizeX);
    };
    // The states after none, one, two and three of the actions above. Linking moves the Y size
    // along with X, yet the pair takes a single undo step.
    const Shown steps[] = {
        {"SpeedButtonOffMade", 5, 200},
        {"SpeedButtonStars", 5, 200},
        {"SpeedButtonStars", 7, 200},
        {"SpeedButtonStars", 7, 90},
    };
    // The page stands at the last state, index 3, so the first undo leads to index 2 and the third
    // to the start, where no kind is selected. The redo loop then goes through indices 1 to 3.
    for (int i = 2; i >= 0; --i) {
        SCOPED_TRACE(testing::Message() << "undo to step " << i);
        menu("N65");
        expectShown(steps[i]);
    }
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(testing::Message() << "redo to step " << i);
        menu("itemRedo");
        expectShown(steps[i]);
    }
}
