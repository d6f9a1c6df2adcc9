// A quit signal closes the program as its close control does; a show with
// changes is first written as a recovery copy beside the program's settings
// file, and the next start offers it. The signal goes to a child process: this
// test binary run again with ORV_SIGNAL_CHILD set, which starts the real windows
// with the program's own signal handling and waits.
#include "core/app_settings.h"
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/toolkit/quit_signals.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The child: its working folder and settings file come from the parent. It saves
// a show, changes it when asked, reports "ready" and runs the event loop until
// a signal ends it; on the way out it reports the message boxes it was shown.
TEST(QuitSignalChild, WaitsForASignal)
{
    const QString workDir = qEnvironmentVariable("ORV_SIGNAL_CHILD");
    if (workDir.isEmpty())
        GTEST_SKIP() << "runs only as the child of QuitSignalTest";
    QDir::setCurrent(workDir);
    ResetLastingState();
    SetAppSettingsFile(qEnvironmentVariable("ORV_SIGNAL_CHILD_SETTINGS"));
    ScriptedDialogs dialogs;
    CreateAppWindows();
    TBaseForm* form = BaseForm;
    ASSERT_TRUE(InstallQuitSignals(form, [form] { form->CloseBySignal(); }));
    SettingsBlock[Slot::SaveIniOnClose] = 1;
    form->show();
    form->SpeedButtonCucleClick();
    form->SpeedButtonOffMade->click(); // no effects tick makes the circle again over the change
    dialogs.answerFile(QDir(workDir).filePath(QStringLiteral("show.alz")));
    form->SpeedButtonSaveAsTapeClick();
    if (qEnvironmentVariableIsSet("ORV_SIGNAL_CHILD_CHANGE")) {
        form->SpeedButtonMirrorGorClick();
        KadrAttr(0)[5] = EncodeAttr({255, 0, 0, true}); // colour and blanking the copy must keep
    }
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); }); // never waits for good
    const qsizetype before = dialogs.messages.size();
    std::printf("ready\n");
    std::fflush(stdout);
    const int code = QCoreApplication::exec();
    std::printf("closed %d visible %d messages %d\n", code, int(form->isVisible()),
                int(dialogs.messages.size() - before));
    std::fflush(stdout);
    DestroyAppWindows();
    EXPECT_EQ(code, 0);
}

class QuitSignalTest : public AppFixture {
protected:
    // Runs the child, sends it the signal once it is ready; returns its report.
    QString runChild(int signal, bool changed)
    {
        QDir().mkpath(childDir());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_SIGNAL_CHILD"), childDir());
        env.insert(QStringLiteral("ORV_SIGNAL_CHILD_SETTINGS"), settingsFile());
        if (changed)
            env.insert(QStringLiteral("ORV_SIGNAL_CHILD_CHANGE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=QuitSignalChild.WaitsForASignal")});
        if (!child.waitForStarted(10000))
            return QStringLiteral("did not start");
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(10000))
            out += child.readAllStandardOutput();
        if (!out.contains("ready\n"))
            return QStringLiteral("never ready: ") + QString::fromUtf8(out + child.readAllStandardError());
        ::kill(pid_t(child.processId()), signal);
        if (!child.waitForFinished(20000))
            return QStringLiteral("did not end");
        out += child.readAllStandardOutput();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("ended with %1: ").arg(child.exitCode()) + QString::fromUtf8(out);
        const qsizetype at = out.indexOf("closed ");
        return at < 0 ? QString::fromUtf8(out) : QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
    }
    QString childDir() const { return path(QStringLiteral("child")); }
    QString settingsFile() const { return path(QStringLiteral("config/orv-animator.ini")); }
    QString copyFile() const { return path(QStringLiteral("config/orv-animator-recovery.alz")); }

    // A second start of the program with the child's settings file.
    void restart()
    {
        DestroyAppWindows();
        ResetLastingState();
        SetAppSettingsFile(settingsFile());
        CreateAppWindows();
        form = BaseForm;
        form->OfferRecoveryCopy(); // what the program does once its window is shown
    }
};

TEST_F(QuitSignalTest, EachSignalClosesWithoutAQuestionAndKeepsAChangedShowForTheNextStart)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QFile::remove(copyFile());
        QFile::remove(QDir(childDir()).filePath(QString::fromLatin1(IniFileName)));
        EXPECT_EQ(runChild(signal, true), QStringLiteral("closed 0 visible 0 messages 0"));
        // Closed as its close control does: slot 201 is 1, so the settings file is written.
        EXPECT_EQ(ReadAll(QDir(childDir()).filePath(QString::fromLatin1(IniFileName))).size(), IniFileSize);
        EXPECT_TRUE(QFileInfo(copyFile()).isFile());
    }
    // The copy holds the mirrored circle, not the saved one.
    const QByteArray saved = ReadAll(QDir(childDir()).filePath(QStringLiteral("show.alz")));
    const QByteArray copy = ReadAll(copyFile());
    ASSERT_EQ(copy.size(), ShowMinBytes);
    EXPECT_NE(copy, saved);

    dialogs.answerMessage(MessageButton::Yes);
    restart();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Confirmation);
    EXPECT_TRUE(dialogs.messages[0].text.contains(copyFile())) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
    EXPECT_EQ(KadrLeng(0), 359);
    // The frames as the copy holds them; the controls then take the settings as after an Open
    // (which switches the animated figure off).
    EXPECT_EQ(EncodeShow(Tape, LastKadr).mid(2 * ShowHeadWords), copy.mid(2 * ShowHeadWords));
    EXPECT_EQ(DecodeAttr(KadrAttr(0)[5]), (PointColour{255, 0, 0, true}));
    EXPECT_EQ(DecodeAttr(KadrAttr(0)[6]), StartColour);
    EXPECT_TRUE(form->ShowModified());
    EXPECT_FALSE(QFile::exists(copyFile()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("config/orv-animator-recovery.attr"))));
    // The show keeps the name it had: Save writes it back there.
    EXPECT_EQ(form->TitleFileName, QDir(childDir()).filePath(QStringLiteral("show.alz")));
    form->SpeedButtonSaveTapeClick();
    EXPECT_EQ(ReadAll(form->TitleFileName), EncodeShow(Tape, LastKadr));
    EXPECT_FALSE(form->ShowModified());

    // Without a copy the next start asks nothing.
    dialogs.messages.clear();
    restart();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(QuitSignalTest, AnUnchangedShowLeavesNoCopyAndADeclinedCopyIsRemoved)
{
    EXPECT_EQ(runChild(SIGTERM, false), QStringLiteral("closed 0 visible 0 messages 0"));
    EXPECT_FALSE(QFile::exists(copyFile()));

    EXPECT_EQ(runChild(SIGTERM, true), QStringLiteral("closed 0 visible 0 messages 0"));
    ASSERT_TRUE(QFile::exists(copyFile()));
    dialogs.answerMessage(MessageButton::No);
    restart();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(copyFile()));
    EXPECT_EQ(KadrLeng(0), 0); // the show of a fresh start
    EXPECT_FALSE(form->ShowModified());
}
