// The effect tabs, the beam settings and the effects timer through the real
// window: handlers, their labels and couplings, the settings restore and ticks.
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "edit/undo_history.h"
#include "output/effects_engine.h"
#include "support/app_fixture.h"
#include "ui/views/laser_preview.h"
#include "ui/windows/form_tools.h"
#include "support/window_parts.h"

#include <QFile>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QLineEdit>

namespace {

// Shared base of the effect tests. AppFixture supplies the running window as form, and the helpers
// look controls up in it by object name, so each test can move a control and then read the global
// state its handler writes, mainly SettingsBlock.
class EffectsTest : public AppFixture {
protected:
    TScrollBar* bar(const char* name) const { return find<TScrollBar>(QString::fromLatin1(name)); }
    TCheckBox* box(const char* name) const { return find<TCheckBox>(QString::fromLatin1(name)); }
    TRadioGroup* radio(const char* name) const { return find<TRadioGroup>(QString::fromLatin1(name)); }
    // Returns the text as it stands at the call, so a test has to ask again after every change it
    // wants to see on the label.
    QString label(const char* name) const { return find<QLabel>(QString::fromLatin1(name))->text(); }
};

TEST_F(EffectsTest, TabsGroupsAndTimer)
{
    // The count is asserted rather than expected, because the tab texts below are read by index
    // and mean nothing with fewer pages.
    ASSERT_EQ(Part<QTabWidget>(form, "PageControlEffekt")->count(), 3);
    EXPECT_EQ(Part<QTabWidget>(form, "PageControlEffekt")->tabText(0), QStringLiteral("Вращение"));
    EXPECT_EQ(Part<QTabWidget>(form, "PageControlEffekt")->tabText(1), QStringLiteral("Движение"));
    EXPECT_EQ(Part<QTabWidget>(form, "PageControlEffekt")->tabText(2), QStringLiteral("Размеры"));
    // One bar from each page stands for the page, and the parent check shows that the bar sits
    // directly on that page or group box and not somewhere else in the window.
    EXPECT_EQ(bar("ScrollBarSpeedRotate")->parentWidget(), Part<QWidget>(form, "TabSheetRotate"));
    EXPECT_EQ(bar("ScrollBarMoveLevelX")->parentWidget(), Part<QWidget>(form, "TabSheetMove"));
    EXPECT_EQ(bar("ScrollBarEffOption")->parentWidget(), Part<QWidget>(form, "TabSheetSize"));
    EXPECT_EQ(bar("ScrollBarBeamSpeed")->parentWidget(), Part<QGroupBox>(form, "GroupBoxBeam"));
    // The effects timer already runs after start-up without a click, unlike the polling timer,
    // which waits for its button.
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    EXPECT_EQ(Part<QTimer>(form, "TimerEffects")->interval(), 30);

    // The order matters as much as the words: the index of the chosen item is the number stored in
    // the mode slot, so item 3, the swing, is stored as 3. Reordering the captions would change
    // the meaning of saved settings.
    const QStringList rotate = {QStringLiteral("Выключено"), QStringLiteral("Против часовой стрелки"),
                                QStringLiteral("По часовой стрелке"), QStringLiteral("Колебания")};
    ASSERT_EQ(radio("RadioGroupRotate")->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(radio("RadioGroupRotate")->item(i)->text(), rotate[i]);
    ASSERT_EQ(radio("RadioGroupEffekt")->count(), 3);
    EXPECT_EQ(radio("RadioGroupEffekt")->item(2)->text(), QStringLiteral("Meнять вместе"));
    // The leading space belongs to the caption and is compared too.
    EXPECT_EQ(box("CheckBoxX_Ycheng")->text(), QStringLiteral(" X<->Y"));
    EXPECT_EQ(box("CheckBoxInvX")->toolTip(), QStringLiteral("Инвертировать сигнал"));
    EXPECT_EQ(bar("ScrollBarBeamSpeed")->toolTip(), QStringLiteral("Скорость движения луча лазера в аппаратной части"));
    EXPECT_EQ(bar("ScrollBarSpeedRotate")->toolTip(), QStringLiteral("Скорость вращения фигуры"));
    EXPECT_EQ(bar("ScrollBarRotateKoleb")->toolTip(), QStringLiteral("Амплитуда качания"));
}

TEST_F(EffectsTest, BarRangesAndTheBeamAtStartUp)
{
    // The limits decide what a restored or typed value can become. Most of these bars start at 1,
    // so a slot of 0 cannot be shown on them as it is, while ScrollBarBeemPosX and
    // ScrollBarBeamRotate do accept 0.
    const struct {
        const char* name;
        int min, max;
    } ranges[] = {
        {"ScrollBarBeemPosX", 0, 255},   {"ScrollBarBeemPosY", 1, 255},     {"ScrollBarBeamSizeX", 1, 255},
        {"ScrollBarBeamSizeY", 1, 255},  {"ScrollBarBeamRotate", 0, 255},   {"ScrollBarBeamSpeed", 15, 250},
        {"ScrollBarSpeedRotate", 1, 10}, {"ScrollBarRotateKoleb", 1, 100},  {"ScrollBarMoveSpeedX", 1, 100},
        {"ScrollBarMoveSpeedY", 1, 100}, {"ScrollBarMoveLevelX", 1, 100},   {"ScrollBarMoveLevelY", 1, 100},
        {"ScrollBarSpeedEffekt", 1, 10}, {"ScrollBarEffectXlevel", 1, 100}, {"ScrollBarEffectYlevel", 1, 100},
        {"ScrollBarEffOption", 1, 10},
    };
    // The name is streamed into each failure, since the loop would otherwise not tell which bar is
    // wrong.
    for (const auto& r : ranges) {
        EXPECT_EQ(bar(r.name)->minimum(), r.min) << r.name;
        EXPECT_EQ(bar(r.name)->maximum(), r.max) << r.name;
    }
    // The forced beam slots are shown after start-up.
    EXPECT_EQ(bar("ScrollBarBeemPosX")->position(), 127);
    EXPECT_EQ(bar("ScrollBarBeamSizeX")->position(), 250);
    EXPECT_EQ(bar("ScrollBarBeamSizeY")->position(), 250);
    // The bar and its label show the position, but the slot holds 255 minus it, so a bar at 25
    // goes with a stored 230.
    EXPECT_EQ(bar("ScrollBarBeamSpeed")->position(), 25);
    EXPECT_EQ(label("LabelBeamSpeed"), QStringLiteral("Скор.луча 25"));
    // The label gives the position less 127, so 0 degrees means that the bar stands at its middle
    // value 127.
    EXPECT_EQ(label("LabelRotatBeam"), QStringLiteral("Поворот на 0 гр"));
}

TEST_F(EffectsTest, HandlersStoreTheirSlotsAndLabels)
{
    // Each row is a position to set, the slot it must reach and the text it must leave. For most
    // rows the stored number equals the position; beam speed is turned round, so 50 is stored as
    // 255 - 50 = 205. The rotation label is shifted by 127: 217 reads 90 and 0 reads -127. A null
    // label marks a bar for which no text is checked.
    const struct {
        const char* bar;
        int position;
        int slot;
        int32_t stored;
        const char* label;
        const char* text;
    } cases[] = {
        {"ScrollBarSpeedRotate", 7, Slot::RotateSpeed, 7, "LabelSpeedRotate", "7"},
        {"ScrollBarRotateKoleb", 55, Slot::RotateSwing, 55, "LabelRotateKoleb", "55"},
        {"ScrollBarSpeedEffekt", 9, Slot::SizeSpeedX, 9, "LabelSpeedEffekt", "9"},
        {"ScrollBarEffOption", 2, Slot::SizeSpeedY, 2, "LabelEffOption", "2"},
        {"ScrollBarEffectXlevel", 44, Slot::SizeLevelX, 44, "LabelXlevelEffekt", "44"},
        {"ScrollBarEffectYlevel", 12, Slot::SizeLevelY, 12, "LabelYlevelEffekt", "12"},
        {"ScrollBarBeamRotate", 217, Slot::BeamRotate, 217, "LabelRotatBeam", "Поворот на 90 гр"},
        {"ScrollBarBeamRotate", 0, Slot::BeamRotate, 0, "LabelRotatBeam", "Поворот на -127 гр"},
        {"ScrollBarBeamSpeed", 50, Slot::BeamSpeed, 205, "LabelBeamSpeed", "Скор.луча 50"},
        {"ScrollBarBeemPosX", 255, Slot::BeamPosX, 255, nullptr, nullptr},
        {"ScrollBarBeemPosY", 3, Slot::BeamPosY, 3, nullptr, nullptr},
        {"ScrollBarBeamSizeX", 100, Slot::BeamSizeX, 100, nullptr, nullptr},
        {"ScrollBarBeamSizeY", 1, Slot::BeamSizeY, 1, nullptr, nullptr},
    };
    // setPosition stands in for the user's drag: the slot and the label are written by the handler
    // that the change sets off, so both are checked straight after it.
    for (const auto& c : cases) {
        bar(c.bar)->setPosition(c.position);
        EXPECT_EQ(SettingsBlock[c.slot], c.stored) << c.bar;
        if (c.label) {
            EXPECT_EQ(label(c.label), QString::fromUtf8(c.text)) << c.bar;
        }
    }

    const struct {
        const char* box;
        int slot;
    } boxes[] = {{"CheckBoxSdwig", Slot::MoveOn},           {"CheckBoxMoveTogez", Slot::MoveLevelsLinked},
                 {"CheckBoxX_Ycheng", Slot::ExchangeXY},    {"CheckBoxInvX", Slot::InvertX},
                 {"CheckBoxInvY", Slot::InvertY}};
    // Two clicks make the test independent of how the box starts. The slot must hold 1 after one
    // of them and 0 after the other, so the two readings add up to 1, and the last one must agree
    // with the tick shown.
    for (const auto& b : boxes) {
        box(b.box)->click();
        const int32_t first = SettingsBlock[b.slot];
        box(b.box)->click();
        EXPECT_EQ(first + SettingsBlock[b.slot], 1) << b.box;
        EXPECT_EQ(SettingsBlock[b.slot], box(b.box)->isChecked() ? 1 : 0) << b.box;
    }

    // The two radio groups are changed in different ways, one by a click on an item and one by
    // setting the index from code; both have to store the index.
    radio("RadioGroupRotate")->item(3)->click();
    EXPECT_EQ(SettingsBlock[Slot::RotateMode], 3);
    radio("RadioGroupEffekt")->setItemIndex(2);
    EXPECT_EQ(SettingsBlock[Slot::SizeMode], 2);
}

TEST_F(EffectsTest, MovementSpeedStaysAtOrBelowItsLevel)
{
    TScrollBar* levelX = bar("ScrollBarMoveLevelX");
    TScrollBar* speedX = bar("ScrollBarMoveSpeedX");
    TScrollBar* levelY = bar("ScrollBarMoveLevelY");
    TScrollBar* speedY = bar("ScrollBarMoveSpeedY");
    // The link is switched off first, or the X level would carry the Y level along and the two
    // axes could not be checked apart.
    box("CheckBoxMoveTogez")->setChecked(false);
    // The levels are raised before the speeds are set. In the other order a speed of 20 could meet
    // a lower level and be pulled down to it at once.
    levelX->setPosition(50);
    levelY->setPosition(50);
    speedX->setPosition(20);
    speedY->setPosition(20);
    EXPECT_EQ(label("LabelMoveSpeedX"), QStringLiteral("20 ms"));

    // Lowering the level to 5 below the speed of 20 drags the speed down as well. The speed's slot
    // and label must follow, not just its bar, so the coupling has to go through the speed's own
    // update.
    levelX->setPosition(5);
    EXPECT_EQ(speedX->position(), 5);
    EXPECT_EQ(SettingsBlock[Slot::MoveSpeedX], 5);
    EXPECT_EQ(label("LabelMoveSpeedX"), QStringLiteral("5 ms"));
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelX], 5);
    EXPECT_EQ(label("LabelMovelevelX"), QStringLiteral("5"));
    EXPECT_EQ(levelY->position(), 50); // not linked

    // A speed above its level snaps back to the level.
    speedX->setPosition(40);
    EXPECT_EQ(speedX->position(), 5);
    EXPECT_EQ(SettingsBlock[Slot::MoveSpeedX], 5);
    EXPECT_EQ(label("LabelMoveSpeedX"), QStringLiteral("5 ms"));
    speedY->setPosition(60);
    EXPECT_EQ(speedY->position(), 50);
    EXPECT_EQ(label("LabelMoveSpeedY"), QStringLiteral("50 ms"));

    // Linked levels: the Y level follows and pulls its speed down too.
    box("CheckBoxMoveTogez")->setChecked(true);
    // X goes from 5 to 30 and then to 4, and Y follows each time. The Y speed stood at 50, so a
    // linked level of 4 has to bring it down to 4 too.
    levelX->setPosition(30);
    levelX->setPosition(4);
    EXPECT_EQ(levelY->position(), 4);
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelY], 4);
    EXPECT_EQ(speedY->position(), 4);
    EXPECT_EQ(label("LabelMoveSpeedY"), QStringLiteral("4 ms"));
    // The link works in both directions: moving Y to 70 takes X there. Each handler therefore
    // moves the other bar, and the chain ends because a bar already at the value has nothing left
    // to change.
    levelY->setPosition(70);
    EXPECT_EQ(levelX->position(), 70);
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelX], 70);
}

TEST_F(EffectsTest, SlotOneSeventySixLinksTheSizeLevels)
{
    TScrollBar* x = bar("ScrollBarEffectXlevel");
    TScrollBar* y = bar("ScrollBarEffectYlevel");
    // With the link slot still 0 the two size levels move apart, which gives the linked case below
    // something to differ from.
    y->setPosition(30);
    x->setPosition(40);
    EXPECT_EQ(y->position(), 30); // not linked
    // The link is written straight into the block with no control involved, so the level handlers
    // must read the slot at the moment a bar moves and not keep a copy of it.
    SettingsBlock[Slot::SizeLevelsLinked] = 1;
    x->setPosition(60);
    EXPECT_EQ(y->position(), 60);
    EXPECT_EQ(SettingsBlock[Slot::SizeLevelY], 60);
    EXPECT_EQ(label("LabelYlevelEffekt"), QStringLiteral("60"));
    // The other direction: Y pulls X down to 15, slot included.
    y->setPosition(15);
    EXPECT_EQ(x->position(), 15);
    EXPECT_EQ(SettingsBlock[Slot::SizeLevelX], 15);
}

TEST_F(EffectsTest, TickTakesModesFromSlotsAndSpeedsFromTheBars)
{
    // Setting the index stores the rotate mode in its slot, which is where the tick looks for it.
    radio("RadioGroupRotate")->setItemIndex(1);
    bar("ScrollBarSpeedRotate")->setPosition(10);
    // A slot that disagrees with its bar: the bar's position counts.
    SettingsBlock[Slot::RotateSpeed] = 3;
    // The tick is called by hand. A QTimer fires only from an event loop, so the test itself
    // decides how many ticks have passed.
    form->TimerEffectsTimer();
    form->TimerEffectsTimer();
    // Two ticks at the bar's 10 turn the angle from 0 to 20; had the tick used the slot's 3, it
    // would be 6.
    EXPECT_EQ(EffectAngle, 20);

    // Movement with level 22 and speed 20 from the start.
    box("CheckBoxMoveTogez")->setChecked(false);
    // The level goes first because the speed may not exceed it: 20 fits under 22 and stays as set.
    bar("ScrollBarMoveLevelX")->setPosition(22);
    bar("ScrollBarMoveSpeedX")->setPosition(20);
    box("CheckBoxSdwig")->setChecked(true);
    // The offset and its direction are globals that live on between ticks, so both are set to a
    // known start. Falling from 1 by the speed of 20 gives 1 - 20 = -19.
    MoveOffsetX = 1;
    MoveRisingX = 0;
    form->TimerEffectsTimer();
    EXPECT_EQ(MoveOffsetX, -19);
    box("CheckBoxSdwig")->setChecked(false);
    form->TimerEffectsTimer();
    // Switching the movement off does not freeze the offset where it was: the next tick takes it
    // from -19 to 2.
    EXPECT_EQ(MoveOffsetX, 2);

    // The beam settings reach the output frame.
    radio("RadioGroupRotate")->setItemIndex(0);
    // Rotation is off and the offsets are zeroed, so that only the beam settings act on the point
    // that follows.
    MoveOffsetX = MoveOffsetY = 0;
    // One point at X 100000000, Y 0. Points are stored as X, Y pairs from slot 0, and LengSlot
    // holds the index of the last point, not their number.
    MadeBuffer[0] = 100000000;
    MadeBuffer[1] = 0;
    MadeBuffer[LengSlot] = 5;
    bar("ScrollBarBeamSizeX")->setPosition(240);
    bar("ScrollBarBeamSizeY")->setPosition(240);
    // 217 is a turn of 217 - 127 = 90 degrees, so the point's length moves from X to Y. Together
    // with the inverted X it comes out as 0, -100000000, with its size kept at a beam size of 240.
    bar("ScrollBarBeamRotate")->setPosition(217);
    box("CheckBoxInvX")->setChecked(true);
    form->TimerEffectsTimer();
    EXPECT_EQ(UsbBuffer[0], 0);
    EXPECT_EQ(UsbBuffer[1], -100000000);
    EXPECT_EQ(UsbBuffer[LengSlot], 5);
    // Ten steps past the middle value 127 shift the output X by 50000000, or 5000000 a step, and
    // with X inverted the shift is negative.
    bar("ScrollBarBeemPosX")->setPosition(137);
    form->TimerEffectsTimer();
    EXPECT_EQ(UsbBuffer[0], -50000000);
}

TEST_F(EffectsTest, NeoUsbButtonStartsThePollingTimer)
{
    // Checked before the click as well, so that a timer already running could not make the test
    // pass.
    EXPECT_FALSE(Part<QTimer>(form, "TimerPolling")->isActive());
    Part<TSpeedButton>(form, "SpeedButtonNeoUSB")->click();
    EXPECT_TRUE(Part<QTimer>(form, "TimerPolling")->isActive());
}

// Settings restored from a file: clamps, couplings and the labels' texts.
class EffectsIniTest : public EffectsTest {
protected:
    // Runs before the window is created, so start-up itself reads this file. The local QFile is
    // closed when the function returns, which puts the bytes on disk in time.
    void beforeStart() override
    {
        // The file has one byte per slot, at the slot's own index. Slots not named below stay 0,
        // among them the link of the size levels.
        QByteArray bytes(IniFileSize, '\0');
        bytes[Slot::RotateMode] = 3;
        bytes[Slot::RotateSpeed] = 40; // above the bar's range
        bytes[Slot::RotateSwing] = 20; // the bar's design value: no handler runs
        bytes[Slot::MoveOn] = 1;
        bytes[Slot::MoveLevelX] = 60;
        // Differs from the X level on purpose: with the levels linked, the 90 has to give way to
        // 60.
        bytes[Slot::MoveLevelY] = 90;
        bytes[Slot::MoveSpeedX] = 30;
        // Fits under the file's own Y level of 90 but not under the 60 that the link leaves.
        bytes[Slot::MoveSpeedY] = 80;
        bytes[Slot::MoveLevelsLinked] = 1;
        // The group has three items, 0 to 2, so 7 is past the end and must come down to 2.
        bytes[Slot::SizeMode] = 7;
        bytes[Slot::SizeLevelX] = 45;
        bytes[Slot::SizeLevelY] = 46;
        bytes[Slot::SizeSpeedX] = 4;
        bytes[Slot::SizeSpeedY] = 0; // below the minimum
        bytes[Slot::ExchangeXY] = 1;
        bytes[Slot::InvertX] = 2; // not 1: off
        bytes[Slot::InvertY] = 1;
        QFile f(path(QString::fromLatin1(IniFileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(EffectsIniTest, ReturnAllScrollShowsEverySlot)
{
    EXPECT_EQ(radio("RadioGroupRotate")->itemIndex(), 3);
    EXPECT_EQ(bar("ScrollBarSpeedRotate")->position(), 10);
    // The clamped value is written back: the slot ends at 10 like the bar and does not keep the
    // file's 40.
    EXPECT_EQ(SettingsBlock[Slot::RotateSpeed], 10);
    EXPECT_EQ(label("LabelSpeedRotate"), QStringLiteral("10"));
    // The file's value equals the bar's design value, so no change handler fires; the restore has
    // to fill the label by itself.
    EXPECT_EQ(label("LabelRotateKoleb"), QStringLiteral("20"));
    EXPECT_TRUE(box("CheckBoxSdwig")->isChecked());
    // Linked levels: the X level carried Y along, so slot 164 ends equal to 163.
    EXPECT_EQ(bar("ScrollBarMoveLevelX")->position(), 60);
    EXPECT_EQ(bar("ScrollBarMoveLevelY")->position(), 60);
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelY], 60);
    EXPECT_EQ(label("LabelMovelevelY"), QStringLiteral("60"));
    // Speeds above their levels snap back; after the restore the labels show bare numbers.
    EXPECT_EQ(bar("ScrollBarMoveSpeedX")->position(), 30);
    // The 80 from the file ends at 60 because the Y level was first brought to 60 by the link.
    EXPECT_EQ(bar("ScrollBarMoveSpeedY")->position(), 60);
    EXPECT_EQ(SettingsBlock[Slot::MoveSpeedY], 60);
    EXPECT_EQ(label("LabelMoveSpeedX"), QStringLiteral("30"));
    EXPECT_EQ(label("LabelMoveSpeedY"), QStringLiteral("60"));
    EXPECT_TRUE(box("CheckBoxMoveTogez")->isChecked());
    EXPECT_EQ(radio("RadioGroupEffekt")->itemIndex(), 2);
    EXPECT_EQ(SettingsBlock[Slot::SizeMode], 2);
    EXPECT_EQ(label("LabelXlevelEffekt"), QStringLiteral("45"));
    // The size levels are not linked in the file, so 45 and 46 stay different, unlike the movement
    // levels above.
    EXPECT_EQ(label("LabelYlevelEffekt"), QStringLiteral("46"));
    EXPECT_EQ(bar("ScrollBarEffOption")->position(), 1);
    EXPECT_EQ(SettingsBlock[Slot::SizeSpeedY], 1);
    EXPECT_EQ(label("LabelEffOption"), QStringLiteral("1"));
    EXPECT_TRUE(box("CheckBoxX_Ycheng")->isChecked());
    EXPECT_FALSE(box("CheckBoxInvX")->isChecked());
    EXPECT_EQ(SettingsBlock[Slot::InvertX], 2); // the box did not change: no handler ran
    EXPECT_TRUE(box("CheckBoxInvY")->isChecked());
}

TEST_F(EffectsIniTest, LoadButtonTakesTheBeamSlotsFromTheFile)
{
    QByteArray bytes(IniFileSize, '\0');
    // Bytes above 127 need the cast to fit a char and have to be read back as unsigned. The stored
    // 230 then gives a bar position of 255 - 230 = 25.
    bytes[Slot::BeamSpeed] = char(230);
    bytes[Slot::BeamRotate] = char(217);
    bytes[Slot::BeamPosX] = 0;
    bytes[Slot::BeamSizeY] = char(200);
    QFile f(path(QString::fromLatin1(IniFileName)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed by hand because the button reads the file while f is still in scope; buffered bytes
    // might otherwise not be there yet.
    f.close();
    // 25 is also the bar's usual start-up value, so the bar is moved away first. Otherwise the
    // check below could hold even if the button loaded nothing.
    bar("ScrollBarBeamSpeed")->setPosition(100);
    Part<TSpeedButton>(form, "SpeedButtonLoadInitFile")->click();
    EXPECT_EQ(bar("ScrollBarBeamSpeed")->position(), 25);
    EXPECT_EQ(label("LabelBeamSpeed"), QStringLiteral("Скор.луча 25"));
    EXPECT_EQ(bar("ScrollBarBeamRotate")->position(), 217);
    EXPECT_EQ(label("LabelRotatBeam"), QStringLiteral("Поворот на 90 гр"));
    // The same stored 0 is kept here, since this bar's range starts at 0, but becomes 1 on the Y
    // bar.
    EXPECT_EQ(bar("ScrollBarBeemPosX")->position(), 0);
    EXPECT_EQ(bar("ScrollBarBeemPosY")->position(), 1); // slot 0 clamps to 1
    EXPECT_EQ(SettingsBlock[Slot::BeamPosY], 1);
    EXPECT_EQ(bar("ScrollBarBeamSizeY")->position(), 200);
}

} // namespace

namespace {
// Every bar that sets a value, on every page, takes the keyboard and has a field
// beside it, in its own place, that moves it only for a finished value.
TEST_F(EffectsTest, EveryParameterBarTakesTheKeyboardAndATypedValue)
{
    form->show();
    const QList<TScrollBar*> bars = Part<QWidget>(form, "ClientArea")->findChildren<TScrollBar*>();
    ASSERT_GE(bars.size(), 38);
    int fields = 0;
    for (TScrollBar* b : bars) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);
        // The tape bar takes the keyboard like the others but has no field, which is why the final
        // count is one less than the number of bars.
        if (b == find<TScrollBar>(QStringLiteral("ScrollBarTape")))
            continue;
        // A field is found through its bar's name: ScrollBarSpeedRotate goes with
        // SpinEditSpeedRotate. A new bar has to follow this naming to pass.
        QString name = b->objectName();
        name.replace(QLatin1String("ScrollBar"), QLatin1String("SpinEdit"));
        auto* field = form->findChild<TBarField*>(name);
        ASSERT_NE(field, nullptr);
        ++fields;
        EXPECT_EQ(field->bar(), b);
        EXPECT_EQ(field->parentWidget(), b->parentWidget());
        EXPECT_TRUE(field->parentWidget()->rect().contains(field->geometry()));
        // Only direct children share the field's coordinates, so only their rectangles can be
        // compared with it. Hidden ones are passed over, as they cover nothing.
        for (const QWidget* sibling : field->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling != field && sibling->isVisibleTo(form))
                EXPECT_FALSE(sibling->geometry().intersects(field->geometry())) << sibling->objectName().toStdString();

        // One below the position (one above at the minimum): no coupling of the
        // window moves the bar on from there.
        const int target = b->position() > b->minimum() ? b->position() - 1 : b->position() + 1;
        const int before = b->position();
        // Selecting the old text makes the typed digits replace it; with 250 shown, typing 249
        // would otherwise be added to the old digits.
        field->selectAll();
        QTest::keyClicks(field, QString::number(target));
        EXPECT_EQ(b->position(), before); // typed, not finished
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(b->position(), target);
        EXPECT_EQ(field->value(), target);
    }
    // Guards against the loop skipping more than the one tape bar.
    EXPECT_EQ(fields, bars.size() - 1);
}

// Every control of the binding table, in the window it belongs to.
QWidget* BoundControl(const TBaseForm* form, const ControlBinding& b)
{
    // Controls of the options group live in the separate FormTools window, all others in the main
    // one. The cast gives both branches a common pointer type. The result is null if the window or
    // the control is not there, and callers assert on that.
    const QWidget* window = b.group == BoundGroup::Options ? static_cast<const QWidget*>(FormTools) : form;
    return window ? window->findChild<QWidget*>(QString::fromLatin1(b.control)) : nullptr;
}

// Brings the three kinds of control down to one number comparable with the bound value: a
// position, 0 or 1 for a box, or the item index. The widget must be one of these kinds, since the
// last cast is used unchecked.
int ShownValue(QWidget* w)
{
    if (auto* bar = qobject_cast<TScrollBar*>(w))
        return bar->position();
    if (auto* box = qobject_cast<TCheckBox*>(w))
        return box->isChecked() ? 1 : 0;
    return qobject_cast<TRadioGroup*>(w)->itemIndex();
}

// What the user does to a control to give it a value.
void GiveValue(QWidget* w, int v)
{
    // A radio group is changed by a click on the item, so the value must be the index of an
    // existing item; -1, which stands for no choice, cannot be given this way.
    if (auto* bar = qobject_cast<TScrollBar*>(w))
        bar->setPosition(v);
    else if (auto* box = qobject_cast<TCheckBox*>(w))
        box->setChecked(v != 0);
    else
        qobject_cast<TRadioGroup*>(w)->item(v)->click();
}

TEST_F(EffectsTest, EveryBoundControlIsInItsWindowWithItsRangeAndShowsItsValue)
{
    // The index in this table is also the index that Bound().value takes, so the loop counts
    // instead of walking the entries.
    const auto& table = ControlBindings();
    for (int i = 0; i < int(table.size()); ++i) {
        const ControlBinding& b = table[size_t(i)];
        QWidget* w = BoundControl(form, b);
        ASSERT_NE(w, nullptr) << b.control;
        switch (b.kind) {
        case BoundKind::Bar: {
            auto* bar = qobject_cast<TScrollBar*>(w);
            ASSERT_NE(bar, nullptr) << b.control;
            EXPECT_EQ(bar->minimum(), b.min) << b.control;
            EXPECT_EQ(bar->maximum(), b.max) << b.control;
            break;
        }
        case BoundKind::Check:
            EXPECT_NE(qobject_cast<TCheckBox*>(w), nullptr) << b.control;
            break;
        case BoundKind::Radio:
            ASSERT_NE(qobject_cast<TRadioGroup*>(w), nullptr) << b.control;
            // A radio group may have nothing chosen, which is index -1, so its range starts one
            // below the first item. With four items the range is -1 to 3.
            EXPECT_EQ(b.min, -1) << b.control;
            EXPECT_EQ(qobject_cast<TRadioGroup*>(w)->count() - 1, b.max) << b.control;
            break;
        }
        EXPECT_EQ(ShownValue(w), Bound().value(i)) << b.control;
    }
}

// From the same start, the control's change and its command by id give the
// same settings block, values and current frame; a command run without the
// control shows on it (the view follows the document).
TEST_F(EffectsTest, TheClickPathAndTheIdPathGiveTheSameBytes)
{
    find<TSpeedButton>(QStringLiteral("SpeedButtonCucle"))->click(); // the figure bars redraw frame 0
    // Drops the steps made by drawing the circle, so that a step found in the loop comes from the
    // control under test.
    ShowHistory().clear();
    const auto& table = ControlBindings();
    // Everything the two paths are compared on. All bound values are kept, not only the changed
    // one, so an effect on a coupled control counts as well. The undo history is not part of it.
    struct State {
        std::vector<int32_t> block, frame;
        std::vector<int> values;
        bool operator==(const State&) const = default;
    };
    const auto state = [&table] {
        State s{std::vector<int32_t>(SettingsBlock, SettingsBlock + SettingsSlotCount),
                std::vector<int32_t>(Kadr(CurrentKadr), Kadr(CurrentKadr) + KadrSlotCount), {}};
        for (int i = 0; i < int(table.size()); ++i)
            s.values.push_back(Bound().value(i));
        return s;
    };
    // Each pass goes start, click, back to the start, then command by id, and compares the two
    // results.
    for (int i = 0; i < int(table.size()); ++i) {
        const ControlBinding& b = table[size_t(i)];
        QWidget* w = BoundControl(form, b);
        ASSERT_NE(w, nullptr) << b.control;
        const int was = Bound().value(i);
        // Picks a value sure to differ from the present one: the maximum, or the low end if the
        // control is already there. For a range of -1 to 3 a value of 0 gives 3, and 3 gives 0,
        // because the -1 is raised to an item that can be clicked.
        const int v = was == b.max ? std::max(b.min, 0) : b.max;
        const State start = state();

        GiveValue(w, v);
        const State clicked = state();
        // Without a visible change the later comparison would hold trivially.
        EXPECT_NE(clicked, start) << b.control;
        // Back to the start: the undo step, or the old value by id where the
        // control makes none (no step, or nothing of the store changed).
        if (b.stepName && ShowHistory().undoCount() > 0) {
            form->SpeedButtonUndoClick();
        } else {
            ASSERT_TRUE(Commands().run(QString::fromLatin1(b.command), {was})) << b.command;
        }
        // Asserted, because the command below is only comparable with the click if it begins from
        // exactly the same bytes.
        ASSERT_EQ(state(), start) << b.control;
        EXPECT_EQ(ShownValue(w), was) << b.control;

        ASSERT_TRUE(Commands().run(QString::fromLatin1(b.command), {v})) << b.command;
        EXPECT_EQ(state(), clicked) << b.command;
        EXPECT_EQ(ShownValue(w), Bound().value(i)) << b.command << ": the control follows the command";
        // Leaves no step behind, so the undo count tested in the next pass speaks only for the
        // next control.
        ShowHistory().clear();
    }
}

// A value command run without the control: the control and the labels beside
// it follow, the coupled ones too, and the engine's next tick reads the value.
TEST_F(EffectsTest, ACommandByIdShowsOnTheBarsAndTheirLabels)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("beam.rotate"), {217}));
    EXPECT_EQ(bar("ScrollBarBeamRotate")->position(), 217);
    EXPECT_EQ(label("LabelRotatBeam"), QStringLiteral("Поворот на 90 гр"));
    box("CheckBoxMoveTogez")->setChecked(true);
    // The order sets up the coupling: a level of 50, linked to Y, leaves room for speeds of 20 and
    // 30, and dropping the X level to 5 then has to pull down the Y level and both speeds.
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.levelX"), {50}));
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.speedX"), {20}));
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.speedY"), {30}));
    EXPECT_EQ(label("LabelMoveSpeedY"), QStringLiteral("30 ms"));
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.levelX"), {5}));
    EXPECT_EQ(bar("ScrollBarMoveLevelX")->position(), 5);
    EXPECT_EQ(bar("ScrollBarMoveLevelY")->position(), 5);
    EXPECT_EQ(bar("ScrollBarMoveSpeedX")->position(), 5);
    EXPECT_EQ(label("LabelMoveSpeedX"), QStringLiteral("5 ms"));
    EXPECT_EQ(label("LabelMovelevelY"), QStringLiteral("5"));
    EXPECT_EQ(bar("ScrollBarMoveSpeedY")->position(), 5) << "the linked level pulls its speed too";
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.speed"), {7}));
    EXPECT_EQ(bar("ScrollBarSpeed")->position(), 7);
    EXPECT_EQ(label("LabelSpeedShow"), QStringLiteral("Скорость смены кадров 70 mc"));
    // A speed of 7 gives a frame interval of 70 ms, ten for each step, and the running window's
    // timer must take it over along with the label.
    EXPECT_EQ(Part<QTimer>(form, "TimerTape")->interval(), 70);
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.dinamic.x.speed"), {9}));
    EXPECT_EQ(bar("ScrollBarDinamSpeedX")->position(), 9);
    // A value outside the range is refused and not clamped: run returns false and the bar stays at
    // 127. This differs from the file restore, which turns a 0 into 1.
    EXPECT_FALSE(Commands().run(QStringLiteral("beam.posY"), {0})) << "below the bar's 1";
    EXPECT_EQ(bar("ScrollBarBeemPosY")->position(), 127);
}
// The window's named handlers are the entry points of the effects area: each
// runs the command of its own control with the value the control shows.
TEST_F(EffectsTest, EachNamedHandlerRunsItsOwnControlsCommand)
{
    using Handler = void (TBaseForm::*)();
    // Pairs each handler with its control by hand, so a handler wired to a neighbour's command, X
    // for Y say, shows up as an unchanged value.
    const std::pair<Handler, const char*> handlers[] = {
        {&TBaseForm::RadioGroupRotateClick, "RadioGroupRotate"},
        {&TBaseForm::ScrollBarSpeedRotateChange, "ScrollBarSpeedRotate"},
        {&TBaseForm::ScrollBarRotateKolebChange, "ScrollBarRotateKoleb"},
        {&TBaseForm::CheckBoxSdwigClick, "CheckBoxSdwig"},
        {&TBaseForm::ScrollBarMoveLevelXChange, "ScrollBarMoveLevelX"},
        {&TBaseForm::ScrollBarMoveLevelYChange, "ScrollBarMoveLevelY"},
        {&TBaseForm::CheckBoxMoveTogezClick, "CheckBoxMoveTogez"},
        {&TBaseForm::ScrollBarMoveSpeedXChange, "ScrollBarMoveSpeedX"},
        {&TBaseForm::ScrollBarMoveSpeedYChange, "ScrollBarMoveSpeedY"},
        {&TBaseForm::RadioGroupEffektClick, "RadioGroupEffekt"},
        {&TBaseForm::ScrollBarEffectXlevelChange, "ScrollBarEffectXlevel"},
        {&TBaseForm::ScrollBarEffectYlevelChange, "ScrollBarEffectYlevel"},
        {&TBaseForm::ScrollBarSpeedEffektChange, "ScrollBarSpeedEffekt"},
        {&TBaseForm::ScrollBarEffOptionChange, "ScrollBarEffOption"},
        {&TBaseForm::CheckBoxX_YchengClick, "CheckBoxX_Ycheng"},
        {&TBaseForm::CheckBoxInvXClick, "CheckBoxInvX"},
        {&TBaseForm::CheckBoxInvYClick, "CheckBoxInvY"},
        {&TBaseForm::ScrollBarBeemPosXChange, "ScrollBarBeemPosX"},
        {&TBaseForm::ScrollBarBeemPosYChange, "ScrollBarBeemPosY"},
        {&TBaseForm::ScrollBarBeamRotateChange, "ScrollBarBeamRotate"},
        {&TBaseForm::ScrollBarBeamSizeXChange, "ScrollBarBeamSizeX"},
        {&TBaseForm::ScrollBarBeamSizeYChange, "ScrollBarBeamSizeY"},
        {&TBaseForm::ScrollBarBeamSpeedChange, "ScrollBarBeamSpeed"},
    };
    for (const auto& [handler, control] : handlers) {
        // A negative index means that the control has no entry in the binding table; it must be
        // ruled out before it is used as a subscript.
        const int i = BindingOfControl(QString::fromLatin1(control));
        ASSERT_GE(i, 0) << control;
        const ControlBinding& b = ControlBindings()[size_t(i)];
        QWidget* w = find(QString::fromLatin1(control));
        ASSERT_NE(w, nullptr) << control;
        const int was = Bound().value(i);
        const int v = was == b.max ? std::max(b.min, 0) : b.max;
        // The control takes the value without telling anyone; only the handler does.
        if (auto* group = qobject_cast<TRadioGroup*>(w)) {
            // The group reports through a callback, so that is replaced by an empty one before the
            // index changes. It is not put back, as the handler is called directly below.
            group->onClick({});
            group->setItemIndex(v);
        } else {
            // The blocker lasts only to the end of this branch, so the control's signals work
            // again when the handler runs.
            const QSignalBlocker quiet(w);
            GiveValue(w, v);
        }
        // Proves that the change stayed silent. If the bound value had already moved, the check
        // after the handler would say nothing about the handler.
        ASSERT_EQ(Bound().value(i), was) << control;
        (form->*handler)();
        EXPECT_NE(Bound().value(i), was) << control << ": the handler ran no command";
        // Compared with what the control shows now, not with the value given, since a coupling may
        // have corrected it, as when a speed above its level is pulled back.
        EXPECT_EQ(Bound().value(i), ShownValue(w)) << control;
    }
}
} // namespace
