// The laser output window's number fields follow their one table: every field
// it shows has a row (its range and form are the row's), and a whole value typed
// into a field is kept under the row's key.
#include "core/app_settings.h"
#include "support/app_fixture.h"
#include "ui/windows/laser_output_bindings.h"
#include "ui/windows/laser_output_form.h"

#include <QGroupBox>

#include <set>
#include <string>

namespace {

using LaserOutputBindingsTest = AppFixture;

TEST_F(LaserOutputBindingsTest, EveryOptimiserFieldIsARowWithItsRangeAndForm)
{
    const auto* box = FindControl<QGroupBox>(LaserOutputForm, QStringLiteral("GroupBoxOptimiser"));
    ASSERT_TRUE(box);
    std::set<std::string> shown;
    for (const TSpinEdit* e : box->findChildren<TSpinEdit*>())
        shown.insert(e->objectName().toStdString());
    std::set<std::string> rows, keys;
    for (const OutputFieldBinding& b : OutputFieldBindings()) {
        rows.insert(b.control);
        keys.insert(b.key);
        const auto* e = FindControl<TSpinEdit>(LaserOutputForm, QString::fromLatin1(b.control));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->minValue(), b.min) << b.control;
        EXPECT_EQ(e->maxValue(), b.max) << b.control;
        EXPECT_EQ(e->value(), b.form) << b.control;
        EXPECT_TRUE(b.min <= b.form && b.form <= b.max) << b.control;
    }
    EXPECT_EQ(shown, rows);
    EXPECT_EQ(keys.size(), OutputFieldBindings().size()) << "two fields kept under one key";
}

TEST_F(LaserOutputBindingsTest, AWholeValueIsKeptUnderItsRowsKey)
{
    for (const OutputFieldBinding& b : OutputFieldBindings()) {
        auto* e = FindControl<TSpinEdit>(LaserOutputForm, QString::fromLatin1(b.control));
        ASSERT_TRUE(e);
        const int v = b.form < b.max ? b.form + 1 : b.form - 1;
        e->setValue(v);
        EXPECT_EQ(LaserOutputForm->valueInEffect(e), v) << b.control;
        EXPECT_EQ(AppSettings().value(QStringLiteral("LaserOutput/") + QString::fromLatin1(b.key)).toInt(), v)
            << b.control;
    }
}

} // namespace
