// Faults found by the random command sequences, each reduced to the shortest
// sequence that shows it. A test named DISABLED_ fails until its fault is mended.
#include "support/app_fixture.h"

#include <QToolButton>

#include <climits>

class RandomFindingsTest : public AppFixture {};

// A range field may hold any typed int. Its up and down buttons set value +- 1
// as a set by code does, so from beyond the range they give the nearest end.
// Formed in int, value() +- 1 overflowed from 2147483647 (undefined behaviour,
// reported by UBSan) and wrapped, so Up landed on the minimum and Down on the maximum.
TEST_F(RandomFindingsTest, RangeFieldStepsFromTypedIntLimitsReachTheNearestEnd)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* button; // suffix of the arrow button's objectName
        bool toMaximum;
    };
    const Case cases[] = {
        {"SpinEditCrossBegin", "2147483647", "Up", true},
        {"SpinEditCrossFinish", "2147483647", "Up", true},
        {"SpinEditBegKardCopy", "-2147483648", "Down", false},
        {"SpinEditCrossBegin", "-2147483648", "Down", false},
    };
    for (const Case& c : cases) {
        auto* field = find<TSpinEdit>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        field->typeText(QString::fromLatin1(c.typed));
        auto* arrow = field->findChild<QToolButton*>(QString::fromLatin1(c.field) + QString::fromLatin1(c.button));
        ASSERT_TRUE(arrow);
        arrow->click();
        EXPECT_EQ(field->value(), c.toMaximum ? field->maxValue() : field->minValue())
            << c.field << " typed " << c.typed << ", then " << c.button;
    }
}
