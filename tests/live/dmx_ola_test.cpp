// Art-Net from OLA, a real sender: olad (run as an unprivileged user, with a
// configuration folder of its own in which every plugin but Art-Net is off)
// sends what ola_streaming_client gives it, and the receiver reads it on the
// standard port. OLA's Art-Net needs a network interface that is not the
// loopback and broadcasts on it, so the test runs inside a network namespace
// of its own (unshare -n) with only a pair of virtual interfaces joined to
// each other: no packet reaches the machine's own network, and OLA's RPC port
// is the namespace's own. Where no namespace can be made the test skips.
#include "live/dmx_receiver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char* const InsideVariable = "ORV_TEST_INSIDE_NETWORK_NAMESPACE";

// Every plugin this OLA has, by its configuration prefix; all but Art-Net stay off.
const char* const OtherPlugins[] = {"dummy",  "e131",    "espnet",  "ftdidmx", "gpio",   "karate",
                                    "kinet",  "milinst", "opendmx", "openpixelcontrol",  "osc",
                                    "pathport", "renard", "sandnet", "shownet", "spi",    "stageprofi",
                                    "uartdmx", "usbdmx", "usbserial"};

bool RunTool(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

bool RpcPortAnswers()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9010);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return ok;
}

// Inside the namespace: the interfaces, olad, the patch, the sender, the receiver.
void ReceiveFromOlaInsideTheNamespace()
{
    QString out;
    ASSERT_TRUE(RunTool(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                                           QStringLiteral("up")}, &out)) << out.toStdString();
    ASSERT_TRUE(RunTool(QStringLiteral("ip"), QStringLiteral("link add orv0 type veth peer name orv1").split(' '), &out))
        << out.toStdString();
    ASSERT_TRUE(RunTool(QStringLiteral("ip"), QStringLiteral("addr add 10.213.0.1/24 brd + dev orv0").split(' '), &out));
    ASSERT_TRUE(RunTool(QStringLiteral("ip"), QStringLiteral("link set orv0 up").split(' '), &out));
    ASSERT_TRUE(RunTool(QStringLiteral("ip"), QStringLiteral("link set orv1 up").split(' '), &out));

    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(config.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                         | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    };
    for (const char* plugin : OtherPlugins)
        write(QStringLiteral("ola-%1.conf").arg(QLatin1String(plugin)), "enabled = false\n");
    write(QStringLiteral("ola-artnet.conf"), "enabled = true\nip = 10.213.0.1\nalways_broadcast = true\n");
    QFile::setPermissions(config.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                             | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);

    // The receiver first, on the standard port of this namespace.
    DmxReceiver receiver;
    std::mutex lock;
    std::vector<DmxFrame> frames;
    DmxReceiverSettings settings;
    settings.sacn = false;
    QString why;
    ASSERT_TRUE(receiver.start(settings, [&](const DmxFrame& f) {
        std::lock_guard<std::mutex> hold(lock);
        frames.push_back(f);
    }, &why)) << why.toStdString();

    // olad refuses to run as root: as nobody, without its web server.
    QProcess olad;
    olad.setProcessChannelMode(QProcess::MergedChannels);
    olad.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                           QStringLiteral("--clear-groups"), QStringLiteral("olad"),
                                           QStringLiteral("-c"), config.path(), QStringLiteral("--no-http"),
                                           QStringLiteral("--no-register-with-dns-sd"), QStringLiteral("-l"),
                                           QStringLiteral("3")});
    ASSERT_TRUE(olad.waitForStarted(5000));
    const bool answered = QTest::qWaitFor(RpcPortAnswers, 10000);
    const auto stopOlad = [&] {
        olad.terminate(); // by its process id
        if (!olad.waitForFinished(5000)) {
            olad.kill();
            olad.waitForFinished(5000);
        }
    };
    if (!answered) {
        stopOlad();
        FAIL() << "olad did not start: " << olad.readAll().toStdString();
    }
    // The RPC port answers before the Art-Net plugin has made its device (slow
    // under load): the patch again until the device is there, a few times at most.
    bool patched = false;
    for (int attempt = 0; !patched && attempt < 20; ++attempt) {
        patched = RunTool(QStringLiteral("ola_patch"), QStringLiteral("-d 1 -p 0 -u 1").split(' '), &out);
        if (!patched)
            QTest::qWait(250);
    }
    // olad may take the data before the patch is in place and then never send
    // it again (it sends on a change): the same data again, a few times at most.
    bool sent = false, got = false;
    for (int attempt = 0; patched && !got && attempt < 5; ++attempt) {
        sent = RunTool(QStringLiteral("ola_streaming_client"), QStringLiteral("-u 1 -d 10,20,30,255,0,7").split(' '), &out);
        got = sent && QTest::qWaitFor([&] {
            std::lock_guard<std::mutex> hold(lock);
            return !frames.empty();
        }, 2000);
    }
    receiver.stop();
    stopOlad();
    const QString log = QString::fromLocal8Bit(olad.readAll());
    ASSERT_TRUE(patched) << out.toStdString() << log.toStdString();
    ASSERT_TRUE(sent) << out.toStdString();
    ASSERT_TRUE(got) << "no ArtDmx from olad: " << log.toStdString();
    // Every other plugin stayed off: olad wrote no configuration of a plugin not named here.
    for (const QString& name : QDir(config.path()).entryList({QStringLiteral("ola-*.conf")})) {
        const QString plugin = name.mid(4).chopped(5);
        bool known = plugin == QLatin1String("artnet") || plugin == QLatin1String("port")
            || plugin == QLatin1String("server") || plugin == QLatin1String("universe");
        for (const char* p : OtherPlugins)
            known = known || plugin == QLatin1String(p);
        EXPECT_TRUE(known) << "olad has a plugin the test did not turn off: " << plugin.toStdString();
    }
    const DmxFrame f = frames.front();
    EXPECT_EQ(f.protocol, DmxProtocol::ArtNet);
    ASSERT_GE(f.count, 6);
    const uint8_t expected[] = {10, 20, 30, 255, 0, 7};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(f.data[size_t(k)], expected[k]) << k;
    // OLA's ArtPoll and ArtPollReply reach the port too: no DMX, so refused and counted.
    EXPECT_GT(receiver.frames(), 0);
}

TEST(DmxOla, ArtDmxFromOlaReachesTheReceiver)
{
    if (qEnvironmentVariableIsSet(InsideVariable)) {
        ReceiveFromOlaInsideTheNamespace();
        return;
    }
    for (const char* tool : {"olad", "ola_patch", "ola_streaming_client", "setpriv", "unshare", "ip"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
            && QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QString out;
    if (!RunTool(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")}, &out))
        GTEST_SKIP() << "no network namespace can be made here: " << out.toStdString();
    // This very test again, inside a namespace of its own.
    QProcess inside;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(InsideVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("PATH"), env.value(QStringLiteral("PATH")) + QStringLiteral(":/usr/sbin:/sbin"));
    inside.setProcessEnvironment(env);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("--"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                                            QStringLiteral("--gtest_filter=DmxOla.ArtDmxFromOlaReachesTheReceiver")});
    ASSERT_TRUE(inside.waitForFinished(120000));
    const QString log = QString::fromLocal8Bit(inside.readAll());
    EXPECT_EQ(inside.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[  PASSED  ] 1 test"))) << log.toStdString();
}
} // namespace
