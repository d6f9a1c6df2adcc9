// The OSC server against liblo's own tools on loopback: oscsend fires and
// moves, oscdump hears the feedback, bad messages are counted and unanswered.
#include "document/command_table.h"
#include "document/show_document.h"
#include "document/control_bindings.h"
#include "live/cue_commands.h"
#include "live/cue_grid.h"
#include "live/cue_output_gate.h"
#include "live/cue_remote_arming.h"
#include "live/osc_server.h"
#include "state/lasting_state.h"

#include <lo/lo.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <limits>

namespace {

// A port nobody on this machine listens on now (bound once on loopback, then given back).
uint16_t FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The braces leave sin_port at zero, and binding port 0 makes the kernel choose a free one;
    // getsockname then reads back which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A message needs two steps to have an effect: WaitForMessages pulls it off the socket and counts
// it, then Tick applies it. Tests that send therefore wait for the running total, tick, and only
// then check state. The server, cues and document sit behind global accessors, so
// ResetLastingState runs before and after each test.
class OscServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        RegisterCueCommands(Commands());
        // What the laser output window registers: here the count of the calls.
        Command arm;
        arm.id = QStringLiteral("output.arm");
        arm.run = [this](const CommandArgs&) { ++arms; return true; };
        Commands().add(arm);
        Command stop;
        stop.id = QStringLiteral("output.stop");
        stop.run = [this](const CommandArgs&) { ++stops; return true; };
        Commands().add(stop);
        // Port 0 leaves the choice to the system, and Osc().port() gives the real number. A fatal
        // failure in SetUp keeps gtest from running the test body, so no test talks to a server
        // that did not start.
        ASSERT_TRUE(Osc().start(0, QStringLiteral("127.0.0.1"))) << Osc().error().toStdString();
        Cue pad;
        pad.kind = CueKind::Command;
        pad.command = QStringLiteral("view.refresh");
        pad.mode = PadMode::Flash;
        Cues().setCue(1, 2, pad, "t");
    }
    void TearDown() override
    {
        ResetLastingState();
        // gtest destroys the fixture after each test, but the command table outlives it. The
        // lambdas from SetUp hold its this pointer, so both commands get a run that captures
        // nothing, and a later call returns false instead of counting on a dead object.
        const auto refuse = [](const CommandArgs&) { return false; };
        Commands().setRun(QStringLiteral("output.arm"), refuse);
        Commands().setRun(QStringLiteral("output.stop"), refuse);
    }

    // Takes the address, then the type tags, then one string per argument. It blocks until oscsend
    // exits, so successive calls send in their written order. If the tool is not installed,
    // waitForFinished returns false and the first assertion fails.
    static void OscSend(const QStringList& message)
    {
        QProcess p;
        p.start(QStringLiteral("oscsend"), QStringList{QStringLiteral("127.0.0.1"), QString::number(Osc().port())} + message);
        ASSERT_TRUE(p.waitForFinished(5000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // Waits (bounded) until the server has seen `total` messages, good and bad.
    static void WaitForMessages(uint64_t total)
    {
        // The total counts from the server's start, not from the last call, which is why the first
        // test passes 1, 2, 3 and then 6 after three sends. FAIL returns only from this helper;
        // the calling test goes on to its next line.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            Osc().receivePending(); // what the tick reads first
            const OscCounters c = Osc().counters();
            if (c.messages + c.bad >= total)
                return;
            QThread::msleep(2);
        }
        FAIL() << "the server saw " << Osc().counters().messages + Osc().counters().bad << " of " << total;
    }
    // One effects tick's worth of outside control.
    static void Tick() { LiveTickBeforeEffects(); }

    int arms = 0, stops = 0;
};

// oscdump on a private loopback port, with the lines it printed.
class OscDump {
public:
    OscDump() : port_(FreeUdpPort())
    {
        // With -L oscdump flushes after each line even into a pipe; otherwise its output would sit
        // in the stdio buffer and heard would time out.
        process_.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QString::number(port_)});
        process_.waitForStarted(5000);
        QThread::msleep(150); // its socket is bound before its first read
    }
    ~OscDump()
    {
        process_.kill();
        process_.waitForFinished(2000);
    }
    uint16_t port() const { return port_; }
    // Waits (bounded) for a line that contains text.
    bool heard(const QString& text, int ms = 3000)
    {
        // Output piles up in lines_ and is never dropped, so text printed before the call matches
        // too. The match is a plain substring: "master i 10" would also be found in "master i
        // 100".
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            process_.waitForReadyRead(50);
            lines_ += QString::fromUtf8(process_.readAllStandardOutput());
            if (lines_.contains(text))
                return true;
        }
        return false;
    }
    QString lines()
    {
        process_.waitForReadyRead(200);
        lines_ += QString::fromUtf8(process_.readAllStandardOutput());
        return lines_;
    }

private:
    uint16_t port_;
    QProcess process_;
    QString lines_;
};

TEST_F(OscServerTest, OscsendFiresAPadMovesAnEffectAndOscdumpHearsTheFeedback)
{
    OscDump dump;
    OscSend({QStringLiteral("/orv/subscribe"), QStringLiteral("i"), QString::number(dump.port())});
    WaitForMessages(1);
    Tick();
    EXPECT_EQ(Osc().subscribers(), 1);
    EXPECT_TRUE(dump.heard(QStringLiteral("/orv/subscribed i %1").arg(Osc().port())));
    EXPECT_TRUE(dump.heard(QStringLiteral("/orv/output/master i 100")));

    // a press (1.0) and a release (0.0), as a control surface's button sends them
    OscSend({QStringLiteral("/orv/cue/1/2"), QStringLiteral("f"), QStringLiteral("1.0")});
    WaitForMessages(2);
    EXPECT_FALSE(Cues().lit(1, 2)); // nothing before the tick
    Tick();
    EXPECT_TRUE(Cues().lit(1, 2));
    EXPECT_TRUE(dump.heard(QStringLiteral("/orv/cue/1/2/lit i 1")));
    OscSend({QStringLiteral("/orv/cue/1/2"), QStringLiteral("f"), QStringLiteral("0.0")});
    WaitForMessages(3);
    Tick();
    EXPECT_FALSE(Cues().lit(1, 2));
    EXPECT_TRUE(dump.heard(QStringLiteral("/orv/cue/1/2/lit i 0")));

    const int b = BindingOfCommand(QStringLiteral("effects.rotate.speed"));
    ASSERT_GE(b, 0);
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    // Picks a value inside the range that differs from the current one, so the check after the
    // tick cannot pass on an ignored message. With min 0 and a current value of 1 it sends 2; with
    // any other current value it sends 1.
    const int value = binding.min + 1 == Bound().value(b) ? binding.min + 2 : binding.min + 1;
    OscSend({QStringLiteral("/orv/effect/effects.rotate.speed"), QStringLiteral("i"), QString::number(value)});
    // a value beyond the range is clamped and counted
    OscSend({QStringLiteral("/orv/output/master"), QStringLiteral("i"), QStringLiteral("400")});
    OscSend({QStringLiteral("/orv/output/blackout")});
    WaitForMessages(6);
    Tick();
    EXPECT_EQ(Bound().value(b), value);
    // The master already stood at 100, so this alone would not show that 400 was cut; the clamped
    // count of 1 below does. A clamped message is not a bad one, and bad stays 0.
    EXPECT_EQ(Cues().master(), 100);
    EXPECT_TRUE(Cues().blackout());
    EXPECT_TRUE(dump.heard(QStringLiteral("/orv/output/blackout i 1")));
    EXPECT_EQ(Osc().counters().clamped, 1u);
    EXPECT_EQ(Osc().counters().bad, 0u);

    OscSend({QStringLiteral("/orv/ping")});
    WaitForMessages(7);
    Tick();
    OscSend({QStringLiteral("/orv/unsubscribe"), QStringLiteral("i"), QString::number(dump.port())});
    WaitForMessages(8);
    Tick();
    EXPECT_EQ(Osc().subscribers(), 0);
}

TEST_F(OscServerTest, BadMessagesAreCountedAndAnsweredWithNothing)
{
    OscDump dump;
    OscSend({QStringLiteral("/orv/subscribe"), QStringLiteral("i"), QString::number(dump.port())});
    WaitForMessages(1);
    Tick();
    ASSERT_TRUE(dump.heard(QStringLiteral("/orv/subscribed")));
    ASSERT_TRUE(dump.heard(QStringLiteral("/orv/output/master i 100"))); // the last of the state sent on subscribing
    // Baseline for the silence check at the end. Taken any earlier, lines of the subscription
    // state still on their way would look like answers to the bad messages.
    const QString before = dump.lines();

    // Each row is ready for OscSend. Some come close to valid messages: 01 is refused although it
    // reads as the number 1, and 70000 is above 65535, the highest UDP port.
    const QStringList bad[] = {
        {QStringLiteral("/orv/cue/1/2"), QStringLiteral("s"), QStringLiteral("press")},   // a wrong type
        {QStringLiteral("/orv/cue/1/2"), QStringLiteral("f"), QStringLiteral("nan")},     // not a number
        {QStringLiteral("/orv/cue/1/2"), QStringLiteral("f"), QStringLiteral("inf")},     // an infinity
        {QStringLiteral("/orv/cue/1/2"), QStringLiteral("ii"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("/orv/cue/0/2")},                                                 // outside the grid
        {QStringLiteral("/orv/cue/9/2")},
        {QStringLiteral("/orv/cue/1/65")},
        {QStringLiteral("/orv/cue/01/2")},
        {QStringLiteral("/orv/cue/1/2/hold")},
        {QStringLiteral("/orv/laser/fire")},                                              // unknown addresses
        {QStringLiteral("/orv/effect/no.such.control"), QStringLiteral("i"), QStringLiteral("3")},
        {QStringLiteral("/orv/effect/effects.rotate.speed"), QStringLiteral("d"), QStringLiteral("-inf")},
        {QStringLiteral("/orv/effect/effects.rotate.speed")},
        {QStringLiteral("/orv/output/master"), QStringLiteral("s"), QStringLiteral("full")},
        {QStringLiteral("/orv/command/frame select")},
        {QStringLiteral("/orv/subscribe"), QStringLiteral("i"), QStringLiteral("70000")},
        {QStringLiteral("/orv/ping"), QStringLiteral("i"), QStringLiteral("1")},
    };
    for (const QStringList& m : bad)
        OscSend(m);
    // liblo's own sender for what oscsend cannot make: a huge blob, a huge argument count
    lo_address to = lo_address_new("127.0.0.1", QByteArray::number(Osc().port()).constData());
    std::vector<char> bytes(60000, 'x');
    lo_blob blob = lo_blob_new(int(bytes.size()), bytes.data());
    lo_send(to, "/orv/cue/1/2", "b", blob);
    lo_blob_free(blob);
    lo_message many = lo_message_new();
    for (int i = 0; i < 2000; ++i)
        lo_message_add_int32(many, 1);
    lo_send_message(to, "/orv/command/view.refresh", many);
    lo_message_free(many);
    lo_address_free(to);
    // One subscription, 17 rows and two from liblo make 20, of which 19 must be counted as bad.
    const uint64_t sent = 1 + std::size(bad) + 2;
    WaitForMessages(sent);
    Tick();
    EXPECT_EQ(Osc().counters().bad, sent - 1);
    EXPECT_EQ(Osc().counters().messages, 1u);
    EXPECT_TRUE(Cues().litPads().empty());
    // Gives a wrong answer time to reach oscdump; without the pause the comparison could pass
    // before it arrived.
    QThread::msleep(100);
    EXPECT_EQ(dump.lines().toStdString(), before.toStdString()); // no answer to any of them
}

TEST_F(OscServerTest, OutsideControlArmsOnlyWhenTheUserAllowedItButAlwaysStops)
{
    const QStringList arm{QStringLiteral("/orv/output/arm")};
    OscSend(arm);
    OscSend({QStringLiteral("/orv/command/output.arm")});
    OscSend({QStringLiteral("/orv/command/app.quit")});
    // nor may a message drop the user's unsaved changes
    Commands().run(QStringLiteral("frame.select"), {2});
    // The duplicate is what makes the document modified; without unsaved changes show.new would
    // have nothing to lose and its refusal would prove little.
    Commands().run(QStringLiteral("frame.duplicate"));
    ASSERT_TRUE(Document().modified());
    OscSend({QStringLiteral("/orv/command/show.new"), QStringLiteral("s"), QStringLiteral("discard")});
    OscSend({QStringLiteral("/orv/output/stop")});
    WaitForMessages(5);
    Tick();
    EXPECT_EQ(arms, 0);
    EXPECT_EQ(stops, 1);
    // Both arm routes, app.quit and show.new are refused; the stop is the fifth message and runs
    // with no permission given.
    EXPECT_EQ(Osc().counters().refused, 4u);
    EXPECT_TRUE(Document().modified());

    AllowArmingFromOutside(true);
    OscSend(arm);
    OscSend({QStringLiteral("/orv/command/output.arm")}); // only through its own address
    WaitForMessages(7);
    Tick();
    // The count rises by one for two messages, because the permission opens /orv/output/arm but
    // not the general command address.
    EXPECT_EQ(arms, 1);
}

TEST_F(OscServerTest, AFloodIsCoalescedToTheLatestValuePerTick)
{
    lo_address to = lo_address_new("127.0.0.1", QByteArray::number(Osc().port()).constData());
    const int b = BindingOfCommand(QStringLiteral("beam.posX"));
    ASSERT_GE(b, 0);
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    constexpr int Count = 500;
    for (int i = 0; i < Count; ++i) {
        lo_send(to, "/orv/effect/beam.posX", "i", binding.min + i % (binding.max - binding.min + 1));
        lo_send(to, "/orv/output/master", "f", float(i % 100) / 100.0f);
    }
    lo_address_free(to);
    WaitForMessages(2 * Count);
    // All 1000 messages are read before any tick, and each new value replaces the waiting one for
    // its address, so two addresses leave at most two entries.
    EXPECT_LE(Osc().waiting(), 2);
    Tick();
    EXPECT_EQ(Bound().value(b), binding.min + (Count - 1) % (binding.max - binding.min + 1));
    // The last pass has i = 499, sent as 0.99; a float master is a fraction, which becomes 99
    // percent.
    EXPECT_EQ(Cues().master(), (Count - 1) % 100);
    // Of 1000 messages one per address survives to the tick; the other 998 were replaced.
    EXPECT_EQ(Osc().counters().coalesced, uint64_t(2 * Count - 2));
}

TEST_F(OscServerTest, APortInUseIsRefusedWithItsNumber)
{
    const uint16_t taken = Osc().port();
    OscServer second;
    EXPECT_FALSE(second.start(taken, QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(second.error().contains(QString::number(taken)));
    EXPECT_FALSE(second.start(7700, QStringLiteral("not an address")));
}

} // namespace
