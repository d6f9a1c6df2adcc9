// The control layer: setters clamp, handlers run only on a real change, and
// speed buttons set from code run nothing.
#include "ui/toolkit/controls.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(ControlLayer, ScrollBarClampsAndRunsItsHandlerOnlyOnChange)
{
    TScrollBar bar(QStringLiteral("Bar"), 1, 250, 100, 10);
    QList<int> seen;
    bar.onChange([&] { seen << bar.position(); });

    bar.setPosition(100); // unchanged
    EXPECT_TRUE(seen.isEmpty());
    bar.setPosition(300); // clamped to the maximum, inside the setter
    ASSERT_EQ(seen, QList<int>({250}));
    bar.setPosition(999); // clamps to the same value: no change
    bar.setPosition(0);   // clamps to the minimum
    EXPECT_EQ(seen, QList<int>({250, 1}));
    EXPECT_EQ(bar.pageStep(), 10);
}

TEST(ControlLayer, ScrollBarHandlersNestInsideTheSetter)
{
    TScrollBar a(QStringLiteral("A"), 0, 10, 0, 1), b(QStringLiteral("B"), 0, 10, 0, 1);
    QStringList order;
    a.onChange([&] {
        order << QStringLiteral("a%1").arg(a.position());
        b.setPosition(a.position());
        order << QStringLiteral("a-done");
    });
    b.onChange([&] {
        order << QStringLiteral("b%1").arg(b.position());
        a.setPosition(b.position()); // already there: no handler, the exchange stops
    });
    a.setPosition(5);
    EXPECT_EQ(order, QStringList({"a5", "b5", "a-done"}));
}

// A bar takes the keyboard from a click: arrows step it, Page Up and Page Down
// move it a page (up is towards the maximum), Home and End to its ends.
TEST(ControlLayer, ScrollBarTakesTheKeyboard)
{
    QWidget window;
    auto* bar = new TScrollBar(QStringLiteral("Bar"), 1, 250, 100, 10, &window);
    bar->setGeometry(0, 0, 200, 16);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
    EXPECT_TRUE(bar->hasFocus());
    bar->setPosition(100);
    const struct {
        Qt::Key key;
        int position;
    } keys[] = {{Qt::Key_Right, 101}, {Qt::Key_Left, 100}, {Qt::Key_Up, 101},   {Qt::Key_Down, 100},
                {Qt::Key_PageUp, 110}, {Qt::Key_PageDown, 100}, {Qt::Key_End, 250}, {Qt::Key_Home, 1}};
    for (const auto& k : keys) {
        QTest::keyClick(bar, k.key);
        EXPECT_EQ(bar->position(), k.position) << k.key;
    }
}

// The field moves its bar only for a whole value in range; the bar's changes show in it.
TEST(ControlLayer, BarFieldTakesOnlyWholeValues)
{
    QWidget window;
    auto* bar = new TScrollBar(QStringLiteral("ScrollBarSize"), 10, 250, 55, 10, &window);
    auto* field = new TBarField(QStringLiteral("SpinEditSize"), bar, &window);
    auto* other = new QLineEdit(&window);
    field->move(0, 20);
    other->move(0, 50);
    QList<int> seen;
    bar->onChange([&] { seen << bar->position(); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(field->value(), 55);
    EXPECT_EQ(field->minimum(), 10);
    EXPECT_EQ(field->maximum(), 250);

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    EXPECT_TRUE(seen.isEmpty()); // half-typed: "1" was below the range, "12" is not finished
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(seen, QList<int>({12}));

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("2999")); // the last digit would pass the range
    EXPECT_EQ(field->text(), QStringLiteral("299").left(field->text().size()));
    QTest::keyClick(field, Qt::Key_Escape); // back to the bar's position
    EXPECT_EQ(field->value(), 12);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("5")); // below the minimum: refused on leaving
    other->setFocus();
    EXPECT_EQ(bar->position(), 12);
    EXPECT_EQ(field->value(), 12);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_PageUp);
    EXPECT_EQ(seen, QList<int>({12, 13, 23}));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("200"));
    other->setFocus(); // leaving the field takes a whole value
    EXPECT_EQ(bar->position(), 200);

    bar->setPosition(77);
    EXPECT_EQ(field->value(), 77);
    bar->setRange(10, 80);
    EXPECT_EQ(field->maximum(), 80);
}

TEST(ControlLayer, CheckBoxRunsItsHandlerWheneverTheStateChanges)
{
    TCheckBox box(QStringLiteral("Box"), QStringLiteral("Вместе"), true);
    int clicks = 0;
    box.onClick([&] { ++clicks; });
    box.setChecked(true);
    EXPECT_EQ(clicks, 0);
    box.setChecked(false);
    EXPECT_EQ(clicks, 1);
    box.click(); // a user click
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(box.isChecked());
}

TEST(ControlLayer, RadioGroupClampsItsIndexAndRunsItsHandlerOnChange)
{
    TRadioGroup group(QStringLiteral("Group"), QString(), {"a", "b", "c", "d"});
    QList<int> seen;
    group.onClick([&] { seen << group.itemIndex(); });
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemIndex(2);
    group.setItemIndex(2);
    group.setItemIndex(9); // clamps to the last item
    group.item(0)->click();
    group.setItemIndex(-5); // clamps to "none"
    EXPECT_EQ(seen, QList<int>({2, 3, 0, -1}));
    EXPECT_FALSE(group.item(0)->isChecked());
}

TEST(ControlLayer, SpeedButtonDownStateFromCodeRunsNoHandler)
{
    QWidget parent;
    TSpeedButtonGroup group;
    auto* off = new TSpeedButton(QStringLiteral("Off"), QString(), QString(), &parent);
    auto* circle = new TSpeedButton(QStringLiteral("Circle"), QString(), QString(), &parent);
    group.add(off);
    group.add(circle);
    int clicks = 0;
    circle->onClick([&] { ++clicks; });
    off->setDown(true);
    circle->setDown(true);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(circle->down());
    EXPECT_FALSE(off->down()); // exclusive
    circle->click();           // pressing the down button of a group keeps it down
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(circle->down());

    TSpeedButton play(QStringLiteral("Play"), QStringLiteral("PLAY"), QString());
    play.makeToggle();
    int presses = 0;
    play.onClick([&] { ++presses; });
    play.click();
    EXPECT_TRUE(play.down());
    play.setDown(false);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(play.down());
}

TEST(ControlLayer, SpinEditReadsSetsTypesAndLeaves)
{
    TSpinEdit edit(QStringLiteral("Edit"), 3, 1000, 3, QString());
    QStringList texts;
    edit.onChange([&] { texts << edit.text(); });

    edit.setValue(3); // same text: no change rule
    EXPECT_TRUE(texts.isEmpty());
    edit.setValue(2000); // clamped
    EXPECT_EQ(edit.value(), 1000);
    edit.typeText(QStringLiteral("2")); // typed values are read unclamped
    EXPECT_EQ(edit.value(), 2);
    edit.typeText(QString()); // not a number: the minimum
    EXPECT_EQ(edit.value(), 3);
    edit.typeText(QStringLiteral("2"));
    edit.leave(); // leaving snaps into the range, running the rule once more
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
    EXPECT_EQ(texts, QStringList({"1000", "2", "", "2", "3"}));
    edit.stepUp();
    EXPECT_EQ(edit.value(), 4);
    edit.leave(); // inside the range: nothing
    EXPECT_EQ(texts.size(), 6);
}

TEST(ControlLayer, SpinEditTypingThroughTheKeyboardRunsTheRuleOnEveryKeystroke)
{
    TSpinEdit edit(QStringLiteral("Edit"), 3, 1000, 3, QString());
    QList<int> values;
    edit.onChange([&] { values << edit.value(); });
    edit.lineEdit()->clear();
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("20"));
    EXPECT_EQ(values, QList<int>({3, 2, 20}));
}

TEST(ControlLayer, SpinEditArrowKeysActAsItsButtons)
{
    TSpinEdit edit(QStringLiteral("Edit"), 3, 5, 4, QString());
    QList<int> values;
    edit.onChange([&] { values << edit.value(); });
    QTest::keyClick(edit.lineEdit(), Qt::Key_Up);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Up); // at the maximum: no change
    QTest::keyClick(edit.findChild<QToolButton*>(QStringLiteral("EditDown")), Qt::Key_Space);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(values, QList<int>({5, 4, 3}));
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
}

TEST(ControlLayer, StatusBarHasSevenPanelsWithTheirStartTexts)
{
    TStatusPanels bar;
    const QStringList texts = {"Pos?", "Кадр: 000", "Кадров: 000", "Figura: 0000", "Empty", "Empty", "Help"};
    const int widths[] = {90, 70, 80, 80, 50, 50, 50};
    for (int i = 0; i < TStatusPanels::Count; ++i) {
        EXPECT_EQ(bar.panel(i), texts[i]) << i;
        // The counter panels 0 .. 3 grow where the font needs it for frame 1000.
        if (i < 4)
            EXPECT_GE(bar.panelLabel(i)->minimumWidth(), widths[i]) << i;
        else
            EXPECT_EQ(bar.panelLabel(i)->minimumWidth(), widths[i]) << i;
    }
}
