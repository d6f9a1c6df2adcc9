// The About window: its modal show, the links and their colours, the title-bar
// flashing, and how it looks.
#include "support/app_fixture.h"
#include "ui/windows/about_form.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

// Replaces the window's two outward calls, opening an address and flashing the title bar, with
// recorders, then drives the window with hand-made events and checks colours, recorded calls and
// drawn pixels. The hooks are static and shared by all tests, so each test installs them before
// the window exists and puts the platform's back at the end.
class AboutTest : public AppFixture {
protected:
    void beforeStart() override
    {
        // openResult is read at each call, so a test can change the answer after the window has
        // been created.
        TAboutForm::OpenUrl = [this](const QUrl& url) {
            opened << url.toString();
            return openResult;
        };
        TAboutForm::FlashWindow = [this](QWidget* w) { flashed << w; };
    }
    void TearDown() override
    {
        // The recorders hold a pointer to this fixture, so they must be gone before it is
        // destroyed. The base goes first, so a call made during its teardown still lands in a
        // recorder and not on the desktop.
        AppFixture::TearDown();
        TAboutForm::RestorePlatformHooks();
    }

    // ASSERT macros need a function that returns void, so a missing label is reported with
    // ADD_FAILURE and null is returned.
    QLabel* label(const char* name) const
    {
        auto* l = AboutForm->findChild<QLabel*>(QString::fromLatin1(name));
        if (!l)
            ADD_FAILURE() << "no label " << name << " in the About window";
        return l;
    }
    static QColor colour(QLabel* l) { return l->palette().color(QPalette::WindowText); }
    static void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at = {3, 3})
    {
        // Qt's last button argument is the state after the event: a press includes its own button,
        // a release no longer does. sendEvent delivers at once, so expectations can follow
        // directly.
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget* w)
    {
        mouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
        mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton);
    }
    static void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }

    // Addresses in call order, repeats included, so tests can check the count as well as the text.
    QStringList opened;
    QList<QWidget*> flashed;
    // What the link hook answers; false plays a desktop that could not open the address.
    bool openResult = true;
};

// Green is half intensity: Qt::green is (0, 255, 0) and would not compare equal.
const QColor Red(255, 0, 0), Navy(0, 0, 128), Green(0, 128, 0);

TEST_F(AboutTest, LinksTurnRedOnMoveNavyOnLeaveAndGreenOnClickAndOpenTheirAddress)
{
    struct Case {
        const char* name;
        QString url;
    };
    const Case cases[] = {{"Label2", QStringLiteral("mailto:") + TAboutForm::MailAddress},
                          {"Label6", TAboutForm::WebAddress}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check below compares the whole list, so the first link's address must not remain for
        // the second.
        opened.clear();
        QLabel* link = label(c.name);
        EXPECT_EQ(colour(link), Navy);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        mouse(link, QEvent::MouseMove, Qt::NoButton);
        EXPECT_EQ(colour(link), Red);
        leave(link);
        EXPECT_EQ(colour(link), Navy);
        // Starts the click from red, so the green seen afterwards must come from the click.
        mouse(link, QEvent::MouseMove, Qt::NoButton);
        click(link);
        EXPECT_EQ(colour(link), Green);
        EXPECT_EQ(opened, QStringList{c.url});
        // The clicked colour stays until the pointer moves over the link again.
        EXPECT_EQ(colour(link), Green);
        mouse(link, QEvent::MouseMove, Qt::NoButton);
        EXPECT_EQ(colour(link), Red);
    }
    EXPECT_TRUE(label("Label2")->text().contains(QLatin1Char('@')));
    EXPECT_EQ(QUrl(TAboutForm::WebAddress).scheme(), QStringLiteral("https"));
}

TEST_F(AboutTest, AFailedLinkIsIgnoredWithoutAMessage)
{
    // Both clicks must reach the hook although the first was refused, and the link still turns
    // green.
    openResult = false;
    click(label("Label6"));
    click(label("Label2"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(colour(label("Label2")), Green);
}

TEST_F(AboutTest, AReleaseOutsideTheLinkOrWithTheRightButtonOpensNothing)
{
    QLabel* link = label("Label6");
    mouse(link, QEvent::MouseButtonRelease, Qt::RightButton);
    // sendEvent delivers to the label whatever the position, as Qt does when a press is dragged
    // off a widget, so the label itself has to reject (-5, -5).
    mouse(link, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(-5, -5));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(colour(link), Navy);
}

TEST_F(AboutTest, TitleBarFlashTimerRunsEvery300MillisecondsFromCreation)
{
    QTimer* timer = AboutForm->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_TRUE(timer->isActive()); // also while the window is hidden
    EXPECT_FALSE(timer->isSingleShot());
    // Calling the handler directly gives two flashes without waiting 600 ms.
    AboutForm->Timer1Timer();
    AboutForm->Timer1Timer();
    ASSERT_EQ(flashed.size(), 2);
    EXPECT_EQ(flashed[0], AboutForm);
}

TEST_F(AboutTest, AboutCommandsShowTheWindowModallyAndOkClosesIt)
{
    bool visibleInside = false;
    // Stands in for the user while the dialog is up. Visibility is noted before OK is clicked,
    // because the click hides the window again.
    dialogs.onModal = [&](QDialog* dialog) {
        dialog->show();
        visibleInside = dialog->isVisible();
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    };
    Part<TSpeedButton>(form, "SpeedButtonAbout")->click();
    EXPECT_EQ(dialogs.modals, QStringList{QStringLiteral("AboutForm")});
    EXPECT_TRUE(visibleInside);
    EXPECT_FALSE(AboutForm->isVisible());
    EXPECT_EQ(AboutForm->result(), QDialog::Accepted);

    // The handler above is still set, so the menu's window is closed by OK too, and the list grows
    // from one to two.
    form->action(QStringLiteral("N51"))->trigger();
    EXPECT_EQ(dialogs.modals.size(), 2);
}

TEST_F(AboutTest, WindowIsAFixedDialogWithTheVersionTexts)
{
    EXPECT_EQ(AboutForm->windowTitle(), QStringLiteral("About"));
    EXPECT_FALSE(AboutForm->isVisible());
    EXPECT_EQ(AboutForm->size(), QSize(299, 206));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(AboutForm->minimumSize(), AboutForm->maximumSize());
    const Qt::WindowFlags flags = AboutForm->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(label("Label4")->text(), QStringLiteral("Version 1.2       Alfa         "));
    EXPECT_EQ(label("Label5")->text(), QStringLiteral("Build     09.08.05 "));
    auto* ok = AboutForm->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(216, 168, 75, 25));
}

TEST_F(AboutTest, RendersMoneyGreenWithAShadowedLogoAndADrawnPicture)
{
    QImage image(AboutForm->size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; white makes any spot the window leaves unpainted differ
    // from the expected green.
    image.fill(Qt::white);
    AboutForm->render(&image);
    EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(192, 220, 192));
    EXPECT_EQ(QColor(image.pixel(180, 60)), QColor(192, 220, 192));

    // QRect's bottom and right are inclusive, hence <=: the logo area covers rows 105 to 152, 48
    // in all.
    auto count = [&](QRect area, auto&& match) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += match(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const QRect logo(16, 105, 150, 48);
    // The background (192, 220, 192) counts in neither test: its red is over 60, and its red and
    // green differ by 28, too much for grey.
    const int green = count(logo, [](QColor c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; });
    const int grey = count(logo, [](QColor c) {
        return std::abs(c.red() - c.green()) < 10 && std::abs(c.green() - c.blue()) < 10 && c.red() > 90 &&
               c.red() < 170;
    });
    EXPECT_GT(green, 50);
    EXPECT_GT(grey, 10); // the shadow shows beside the green copy
    // Counts clearly blue pixels only: on the background, blue 192 is below 220 + 40.
    const int drawn = count(QRect(208, 17, 81, 82), [](QColor c) { return c.blue() > c.green() + 40; });
    EXPECT_GT(drawn, 50);
}

// A test that replaces only the link hook keeps it: the window must not put
// the desktop's back, or a click would launch a real mail client.
class AboutLinkHookOnlyTest : public AboutTest {
protected:
    void beforeStart() override
    {
        // The base installs both recorders, so it must run first; the other way round it would
        // fill the flash hook again.
        AboutTest::beforeStart();
        TAboutForm::FlashWindow = nullptr;
    }
};

TEST_F(AboutLinkHookOnlyTest, TheReplacedLinkHookSurvivesTheWindowsCreation)
{
    click(label("Label2"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("mailto:") + TAboutForm::MailAddress});
    // The hook was emptied before the start, so a callable one here was put in when the window was
    // created.
    ASSERT_TRUE(bool(TAboutForm::FlashWindow));
    AboutForm->Timer1Timer(); // the desktop's flash: the hidden window shows nothing
    EXPECT_TRUE(flashed.isEmpty());
}

} // namespace
