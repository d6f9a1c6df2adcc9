// The main window at its design size, in Russian and in English, pixel for
// pixel as recorded (tests/ui/pictures): a change of the window's code that
// moves, resizes or repaints a control there shows here. Re-record a deliberate
// change with ORV_RECORD_WINDOW_PICTURES=1.
#include "core/ini_file.h"
#include "core/language.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/toolkit/controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStatusBar>
#include <QTest>

namespace {

const QString PictureFolder = QStringLiteral(ORV_SOURCE_DIR "/tests/ui/pictures/");

class DesignPictureTest : public AppFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The design settings the program ships, in the language of the case.
    void beforeStart() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/share/OrvAniBN.ini"),
                                path(QString::fromLatin1(IniFileName))));
        if (QString::fromLatin1(GetParam()) != QLatin1String("ru"))
            InstallLanguage(QString::fromLatin1(GetParam()));
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        RemoveLanguage();
    }
};

// The window above its status line (whose messages come and go with time).
QImage WindowPicture(TBaseForm* form)
{
    const int bottom = form->statusBar()->geometry().top();
    return form->grab(QRect(0, 0, form->width(), bottom)).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_P(DesignPictureTest, TheMainWindowAtItsDesignSizeIsAsRecorded)
{
    form->resize(1140, 640);
    form->show();
    // A circle in frame 1 and a star in frame 2, the second one current.
    find<TSpeedButton>(QStringLiteral("SpeedButtonCucle"))->click();
    CurrentKadr = 1;
    find<TSpeedButton>(QStringLiteral("SpeedButtonStars"))->click();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
    const QImage now = WindowPicture(form);
    const QString file = PictureFolder + QStringLiteral("main_design_%1.png").arg(QString::fromLatin1(GetParam()));
    if (!qEnvironmentVariableIsEmpty("ORV_RECORD_WINDOW_PICTURES")) {
        ASSERT_TRUE(now.save(file)) << file.toStdString();
        return;
    }
    const QImage recorded = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(recorded.isNull()) << file.toStdString();
    ASSERT_EQ(now.size(), recorded.size());
    int differ = 0;
    QRect where;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) != recorded.pixel(x, y)) {
                ++differ;
                where |= QRect(x, y, 1, 1);
            }
    if (differ > 0) {
        const QString seen = QDir::temp().filePath(QFileInfo(file).fileName());
        now.save(seen);
        FAIL() << differ << " pixels differ in x " << where.left() << " .. " << where.right() << ", y "
               << where.top() << " .. " << where.bottom() << "; the window now: " << seen.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DesignPictureTest, ::testing::Values("ru", "en"));
