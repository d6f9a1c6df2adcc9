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
