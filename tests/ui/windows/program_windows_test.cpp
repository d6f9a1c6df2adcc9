// The program's windows and laser outputs as their one owner holds them: the
// windows are made and destroyed many times in a run of the tests, and no
// pointer may be left to a window that is gone.
#include "devices/laser_outputs.h"
#include "support/app_fixture.h"
#include "ui/windows/about_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/window_gl_form.h"

#include <QAbstractButton>

namespace {

class ProgramWindowsTest : public AppFixture {
protected:
    static bool NoneLeft()
    {
        return !BaseForm && !AboutForm && !WindowGLForm && !FormTools && !LaserOutputForm && !GuideForm
               && !ProgramOutputs;
    }
};

TEST_F(ProgramWindowsTest, DestroyingTheWindowsLeavesNoPointerAndMakingThemAgainGivesAFreshSet)
{
    ASSERT_TRUE(BaseForm && AboutForm && WindowGLForm && FormTools && LaserOutputForm && ProgramOutputs);
    EXPECT_FALSE(GuideForm) << "the guide is made when first asked for";
    find<QAbstractButton>(QStringLiteral("SpeedButtonColor"))->click();
    ASSERT_TRUE(GuideForm);
    for (QWidget* w : std::initializer_list<QWidget*>{AboutForm, WindowGLForm, FormTools, LaserOutputForm, GuideForm})
        EXPECT_EQ(w->parentWidget(), BaseForm.data()) << w->objectName().toStdString();

    for (int round = 0; round < 3; ++round) {
        DestroyAppWindows();
        EXPECT_TRUE(NoneLeft()) << "round " << round;
        CreateAppWindows();
        ASSERT_TRUE(BaseForm && AboutForm && WindowGLForm && FormTools && LaserOutputForm && ProgramOutputs);
        EXPECT_FALSE(GuideForm);
        EXPECT_FALSE(ProgramOutputs->stage().armed()) << "the outputs start disarmed every time";
    }
    form = BaseForm;
}

TEST_F(ProgramWindowsTest, AWindowDestroyedOnItsOwnLeavesItsPointerNullAndTheOthersInPlace)
{
    find<QAbstractButton>(QStringLiteral("SpeedButtonColor"))->click();
    ASSERT_TRUE(GuideForm);
    GuideForm->close(); // closing only hides it
    EXPECT_TRUE(GuideForm);
    delete GuideForm.data();
    EXPECT_FALSE(GuideForm);
    find<QAbstractButton>(QStringLiteral("SpeedButtonColor"))->click(); // made again on demand
    ASSERT_TRUE(GuideForm);
    EXPECT_TRUE(GuideForm->isVisible());

    delete FormTools.data();
    EXPECT_FALSE(FormTools);
    EXPECT_TRUE(BaseForm && AboutForm && WindowGLForm && LaserOutputForm);
    delete LaserOutputForm.data();
    EXPECT_FALSE(LaserOutputForm);
}

} // namespace
