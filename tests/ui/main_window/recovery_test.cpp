// A quit signal closes the program as its close control does; a show with
// changes is first written as a recovery copy beside the program's settings
// file, and the next start offers it. The signal goes to a child process: this
// test binary run again with ORV_SIGNAL_CHILD set, which starts the real windows
// with the program's own signal handling and waits.
#include "core/app_settings.h"
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/safe_file.h"
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "support/app_fixture.h"
#include "ui/main_window/recovery_copy.h"
#include "ui/toolkit/quit_signals.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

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
    form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonOffMade"))->click(); // no effects tick makes the circle again over the change
    if (qEnvironmentVariableIsSet("ORV_SIGNAL_CHILD_ILDA")) {
        // An ILDA show, saved and opened again under a name that is not UTF-8.
        const QString ild = PathFromBytes(PathBytes(workDir) + "/show\xff.ild");
        dialogs.answerFile(ild, QStringLiteral("ILDA, 2D, цвет RGB (*.ild)"));
        form->SpeedButtonSaveAsTapeClick();
        dialogs.answerFile(ild);
        form->SpeedButtonLoadTapeClick();
    } else {
        dialogs.answerFile(QDir(workDir).filePath(QStringLiteral("show.alz")));
        form->SpeedButtonSaveAsTapeClick();
    }
    if (qEnvironmentVariableIsSet("ORV_SIGNAL_CHILD_CHANGE")) {
        form->SpeedButtonMirrorGorClick();
        KadrAttr(0)[5] = EncodeAttr({255, 0, 0, true}); // colour and blanking the copy must keep
        Kadr(0)[10] = 123456789; // a coordinate finer than an .alz file keeps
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

enum class ChildShow { Alz, Ilda };

// One editor started as a child, ready once it reported so.
class Child {
public:
    Child(const QString& dir, const QString& settings, bool changed, ChildShow show)
    {
        QDir().mkpath(dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_SIGNAL_CHILD"), dir);
        env.insert(QStringLiteral("ORV_SIGNAL_CHILD_SETTINGS"), settings);
        if (changed)
            env.insert(QStringLiteral("ORV_SIGNAL_CHILD_CHANGE"), QStringLiteral("1"));
        if (show == ChildShow::Ilda)
            env.insert(QStringLiteral("ORV_SIGNAL_CHILD_ILDA"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=QuitSignalChild.WaitsForASignal")});
        if (!process_.waitForStarted(10000)) {
            failure_ = QStringLiteral("did not start");
            return;
        }
        while (!out_.contains("ready\n") && process_.waitForReadyRead(10000))
            out_ += process_.readAllStandardOutput();
        if (!out_.contains("ready\n"))
            failure_ = QStringLiteral("never ready: ") + QString::fromUtf8(out_ + process_.readAllStandardError());
    }
    // Sends the signal and returns the child's report.
    QString end(int signal)
    {
        if (!failure_.isEmpty())
            return failure_;
        ::kill(pid_t(process_.processId()), signal);
        if (!process_.waitForFinished(20000))
            return QStringLiteral("did not end");
        out_ += process_.readAllStandardOutput();
        if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
            return QStringLiteral("ended with %1: ").arg(process_.exitCode()) + QString::fromUtf8(out_);
        const qsizetype at = out_.indexOf("closed ");
        return at < 0 ? QString::fromUtf8(out_) : QString::fromUtf8(out_.mid(at, out_.indexOf('\n', at) - at));
    }

private:
    QProcess process_;
    QByteArray out_;
    QString failure_;
};

class QuitSignalTest : public AppFixture {
protected:
    // Runs the child, sends it the signal once it is ready; returns its report.
    QString runChild(int signal, bool changed, ChildShow show = ChildShow::Alz)
    {
        return Child(childDir(), settingsFile(), changed, show).end(signal);
    }
    QString childDir() const { return path(QStringLiteral("child")); }
    QString settingsFile() const { return path(QStringLiteral("config/orv-animator.ini")); }
    // The copies the children left.
    QStringList copies() const
    {
        return QDir(path(QStringLiteral("config")))
            .entryList({QStringLiteral("orv-animator-recovery-*")}, QDir::Files | QDir::Hidden);
    }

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
    const QList<int> signals = {SIGTERM, SIGINT, SIGHUP};
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        QFile::remove(QDir(childDir()).filePath(QString::fromLatin1(IniFileName)));
        EXPECT_EQ(runChild(signal, true), QStringLiteral("closed 0 visible 0 messages 0"));
        // Closed as its close control does: slot 201 is 1, so the settings file is written.
        EXPECT_EQ(ReadAll(QDir(childDir()).filePath(QString::fromLatin1(IniFileName))).size(), IniFileSize);
    }
    // Each editor left its own copy: none wrote over another's.
    ASSERT_EQ(copies().size(), signals.size()) << copies().join(' ').toStdString();

    // The first copy opened, the second discarded, the third kept by Cancel (Escape).
    dialogs.answerMessage(MessageButton::Yes);
    dialogs.answerMessage(MessageButton::Discard);
    dialogs.answerMessage(MessageButton::Cancel);
    restart();
    ASSERT_EQ(dialogs.messages.size(), 3);
    for (const AskedMessage& m : dialogs.messages) {
        EXPECT_EQ(m.kind, MessageKind::Confirmation);
        EXPECT_TRUE(m.text.contains(path(QStringLiteral("config/orv-animator-recovery-")))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QDir(childDir()).filePath(QStringLiteral("show.alz")))) << m.text.toStdString();
        EXPECT_EQ(m.buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::Discard, MessageButton::Cancel}));
    }
    EXPECT_EQ(copies().size(), 1);
    // The show exactly as the store held it: points, colours and blanking.
    EXPECT_EQ(KadrLeng(0), 359);
    EXPECT_EQ(Kadr(0)[10], 123456789);
    EXPECT_EQ(DecodeAttr(KadrAttr(0)[5]), (PointColour{255, 0, 0, true}));
    EXPECT_EQ(DecodeAttr(KadrAttr(0)[6]), StartColour);
    EXPECT_TRUE(form->ShowModified());
    EXPECT_TRUE(form->isWindowModified());
    // The show keeps the name it had: Save writes it back there.
    EXPECT_EQ(form->TitleFileName, QDir(childDir()).filePath(QStringLiteral("show.alz")));
    form->SpeedButtonSaveTapeClick();
    EXPECT_EQ(ReadAll(form->TitleFileName), EncodeShow(Tape, LastKadr));
    EXPECT_FALSE(form->ShowModified());

    // The kept copy is offered again, until it is discarded.
    dialogs.messages.clear();
    dialogs.answerMessage(MessageButton::Discard);
    restart();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_EQ(KadrLeng(0), 0);

    // Without a copy the next start asks nothing.
    dialogs.messages.clear();
    restart();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// An ILDA show whose name is not UTF-8, changed and ended by SIGTERM, comes back
// under its name, and Ctrl+S writes it as ILDA there.
TEST_F(QuitSignalTest, ARecoveredIldaShowIsSavedAsIldaUnderItsExactName)
{
    EXPECT_EQ(runChild(SIGTERM, true, ChildShow::Ilda), QStringLiteral("closed 0 visible 0 messages 0"));
    const QByteArray name = PathBytes(childDir()) + "/show\xff.ild";
    const auto removeName = qScopeGuard([&] { ::unlink(name.constData()); }); // a name Qt cannot remove
    dialogs.answerMessage(MessageButton::Yes);
    restart();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(PathBytes(form->TitleFileName), name);
    ASSERT_EQ(KadrLeng(0), 359);

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.messages.last().text.toStdString();
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(ReadWholeFile(PathFromBytes(name), &bytes, &error)) << error.toStdString();
    ASSERT_TRUE(bytes.startsWith("ILDA")) << "not ILDA: " << bytes.left(8).toHex().toStdString();
    IldaFile file;
    EXPECT_EQ(ReadIlda(bytes, &file), IldaRead::Loaded);
    ASSERT_EQ(file.frames.size(), size_t(LastKadr + 1));
    EXPECT_EQ(file.frames[0].points.size(), size_t(360));
    EXPECT_FALSE(form->ShowModified());
}

// Two editors ended at once each keep their copy; Cancel keeps a copy for the
// next start, and only Discard removes it.
TEST_F(QuitSignalTest, TwoEditorsEndedTogetherKeepBothCopies)
{
    Child first(path(QStringLiteral("first")), settingsFile(), true, ChildShow::Alz);
    Child second(path(QStringLiteral("second")), settingsFile(), true, ChildShow::Alz);
    EXPECT_EQ(first.end(SIGTERM), QStringLiteral("closed 0 visible 0 messages 0"));
    EXPECT_EQ(second.end(SIGTERM), QStringLiteral("closed 0 visible 0 messages 0"));
    ASSERT_EQ(copies().size(), 2);

    dialogs.answerMessage(MessageButton::Cancel);
    dialogs.answerMessage(MessageButton::Cancel);
    restart();
    ASSERT_EQ(dialogs.messages.size(), 2);
    QStringList named;
    for (const AskedMessage& m : dialogs.messages)
        for (const char* folder : {"first", "second"})
            if (m.text.contains(QDir(path(QString::fromLatin1(folder))).filePath(QStringLiteral("show.alz"))))
                named << QString::fromLatin1(folder);
    named.sort();
    EXPECT_EQ(named, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(copies().size(), 2);
    EXPECT_FALSE(form->ShowModified());

    dialogs.messages.clear();
    dialogs.answerMessage(MessageButton::Discard);
    dialogs.answerMessage(MessageButton::Discard);
    restart();
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(QuitSignalTest, AnUnchangedShowLeavesNoCopyAndADiscardedCopyIsRemoved)
{
    EXPECT_EQ(runChild(SIGTERM, false), QStringLiteral("closed 0 visible 0 messages 0"));
    EXPECT_TRUE(copies().isEmpty());

    EXPECT_EQ(runChild(SIGTERM, true), QStringLiteral("closed 0 visible 0 messages 0"));
    ASSERT_EQ(copies().size(), 1);
    dialogs.answerMessage(MessageButton::Discard);
    restart();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_EQ(KadrLeng(0), 0); // the show of a fresh start
    EXPECT_FALSE(form->ShowModified());
}

// A copy another editor holds (it is deciding about it) is not offered.
TEST_F(QuitSignalTest, ACopyAnotherEditorHoldsIsPassedBy)
{
    EXPECT_EQ(runChild(SIGTERM, true), QStringLiteral("closed 0 visible 0 messages 0"));
    ASSERT_EQ(copies().size(), 1);
    SetAppSettingsFile(settingsFile());
    HeldRecoveryCopy other(RecoveryCopies().value(0));
    ASSERT_TRUE(other.held());
    restart();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(copies().size(), 1);
}
