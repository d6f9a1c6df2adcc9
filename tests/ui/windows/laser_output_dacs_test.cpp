// The laser output window with Ether Dream DACs (an emulator on the loopback
// network, found by its broadcasts on port 7654) and JACK (a private server
// with the dummy back end): what the list and the details show, arm and stop,
// the buffer kept filled while the window's thread is busy, stop on disarm
// and on exit, a device change while armed, a lost link with its reconnect,
// and the JACK ports connected from the window.
#include "core/store.h"
#include "support/app_fixture.h"
#include "support/ether_dream_emulator.h"
#ifdef ORV_HAVE_JACK
#include "support/jack_server.h"
#endif
#include "ui/views/film_strip.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/laser_output_form.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdlib>
#include <random>
#include <thread>

namespace {

class LaserOutputDacsTest : public AppFixture {
protected:
    // The windows of the tests hear DACs on a free port of their own (the
    // test entry sees to it): no DAC of the network, and no DAC of a test
    // running beside, reaches their lists.
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(outputs().etherDreamListener().isOpen());
        ASSERT_NE(outputs().etherDreamListener().port(), etherdream::BroadcastPort);
    }
    EtherDreamEmulator::Options dacOptions() const
    {
        EtherDreamEmulator::Options o;
        o.broadcastPort = outputs().etherDreamListener().port();
        return o;
    }
    TLaserOutputForm* win() const { return LaserOutputForm; }
    LaserOutputs& outputs() const { return *ProgramOutputs; }
    template <class T = QWidget> T* control(const char* name) const
    {
        return FindControl<T>(LaserOutputForm, QString::fromLatin1(name));
    }
    QListWidget* list() const { return control<QListWidget>("ListBoxDevices"); }
    int rowWith(const QString& text) const
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text().contains(text))
                return i;
        return -1;
    }
    // Lets the window read the broadcasts until the DAC is listed, then picks it.
    void choose(const EtherDreamEmulator& dac)
    {
        ASSERT_TRUE(dac.ok());
        const QString mac = QString::fromStdString(etherdream::MacText(dac.mac()));
        ASSERT_TRUE(dac.waitFor([&] {
            win()->EtherDreamBroadcasts();
            return rowWith(mac) >= 0;
        })) << "the DAC's broadcast did not arrive";
        list()->setCurrentRow(rowWith(mac));
        ASSERT_EQ(outputs().chosenKind(), LaserDeviceKind::EtherDream);
    }
    void arm(const EtherDreamEmulator& dac)
    {
        control<TCheckBox>("CheckBoxArm")->click();
        ASSERT_TRUE(outputs().stage().armed());
        ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(etherdream::Playback::Playing); }))
            << outputs().stage().failure().toStdString();
    }
    void waitDisarmedByTheStatusTimer()
    {
        for (int i = 0; i < 300 && outputs().stage().armed(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            win()->TimerLaserStatusTimer();
        }
        ASSERT_FALSE(outputs().stage().armed());
    }
    // The length of the busy runs: a few seconds, or ORV_DAC_RUN_SECONDS.
    static int RunSeconds(int byDefault)
    {
        const char* env = std::getenv("ORV_DAC_RUN_SECONDS");
        return env ? std::max(1, std::atoi(env)) : byDefault;
    }
    // The window's thread redraws the strip with eleven random-point frames
    // (its worst case, tens of milliseconds) and hands a moving frame over
    // after each, for this long, without an event loop; returns the ticks.
    int keepBusy(int seconds)
    {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int32_t> any(-2000000000, 2000000000);
        for (int k = 0; k < 11; ++k) {
            for (int j = 0; j < FramePointCount; ++j) {
                Kadr(k)[2 * j] = any(rng);
                Kadr(k)[2 * j + 1] = any(rng);
            }
            Kadr(k)[LengSlot] = FramePointCount - 1;
        }
        QImage strip(find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->size(), QImage::Format_RGB32);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int ticks = 0;
        while (std::chrono::steady_clock::now() < end) {
            find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->render(&strip);
            for (int j = 0; j < 100; ++j)
                MadeBuffer[2 * j + 1] = 100000000 + ticks * 1000000;
            form->TimerEffectsTimer();
            ++ticks;
        }
        return ticks;
    }
    static void DrawLine()
    {
        for (int j = 0; j < 100; ++j) {
            UsbBuffer[2 * j] = -400000000 + j * 8000000;
            UsbBuffer[2 * j + 1] = 100000000;
        }
        UsbBuffer[LengSlot] = 99;
    }
};

// Outside the tests a window listens where the DACs broadcast.
TEST_F(LaserOutputDacsTest, TheProgramListensOnTheBroadcastPort)
{
    const uint16_t forTests = EtherDreamListenPort;
    EtherDreamListenPort = etherdream::BroadcastPort;
    DestroyAppWindows();
    CreateAppWindows();
    form = BaseForm;
    EtherDreamListenPort = forTests;
    EXPECT_EQ(outputs().etherDreamListener().port(), 7654);
    ASSERT_TRUE(win()->ListenEtherDream(0)); // and no DAC of the network for the rest of the test
}

TEST_F(LaserOutputDacsTest, TheDacIsListedWithWhatItSaysAndStreamsUntilStop)
{
    EtherDreamEmulator::Options o = dacOptions();
    o.capacity = 1500;
    o.maxPointRate = 60000;
    EtherDreamEmulator dac(o);
    choose(dac);
    const QString info = control<QLabel>("LabelDeviceInfo")->text();
    EXPECT_TRUE(info.contains(QString::fromStdString(etherdream::MacText(dac.mac())))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("буфер 1500 точек, до 60000 точек в секунду"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("состояние: готов, вывод стоит"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QString::fromStdString(UdpAddress{dac.ip(), 7765}.text()))) << info.toStdString();

    control<TSpinEdit>("SpinEditPointRate")->setValue(80000); // above the DAC's maximum
    DrawLine();
    form->TimerEffectsTimer();
    arm(dac);
    EXPECT_EQ(dac.currentRate(), 60000u);
    win()->TimerLaserStatusTimer();
    EXPECT_TRUE(control<QLabel>("LabelLinkState")->text().contains(QStringLiteral("буфер ЦАП")))
        << control<QLabel>("LabelLinkState")->text().toStdString();
    FormTools->ReturnTools();
    EXPECT_EQ(FormTools->findChild<QLabel*>(QStringLiteral("LabTipFtdi"))->text(), QStringLiteral("Ether Dream"));

    control<TSpeedButton>("SpeedButtonStop")->click();
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    const auto c = dac.commands();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), 's');
    EXPECT_EQ(dac.status().playback, uint8_t(etherdream::Playback::Idle));
}

// The buffer never overflows and never runs empty while the window's thread
// redraws random-point frames on the strip and hands a new frame over on
// every tick. A few seconds in ./test; ORV_DAC_RUN_SECONDS=30 for the long run.
TEST_F(LaserOutputDacsTest, TheBufferStaysFilledWhileTheWindowThreadIsBusy)
{
    const int seconds = RunSeconds(3);
    EtherDreamEmulator dac(dacOptions());
    choose(dac);
    DrawLine();
    form->TimerEffectsTimer();
    arm(dac);
    const int ticks = keepBusy(seconds);
    EXPECT_EQ(outputs().stage().state(), LinkState::Streaming) << outputs().stage().failure().toStdString();
    const double cpu = outputs().stage().threadCpuSeconds();
    control<TSpeedButton>("SpeedButtonStop")->click();
    std::printf("%d s: %d ticks with a strip redraw, DAC buffer between %zu and %zu of 1799 points, "
                "%llu points played, output thread CPU %.2f s\n",
                seconds, ticks, dac.minFullnessPlaying(), dac.maxFullness(),
                static_cast<unsigned long long>(dac.pointsPlayed()), cpu);
    EXPECT_EQ(dac.underruns(), 0) << "the buffer ran empty during the run";
    EXPECT_GT(dac.minFullnessPlaying(), 0u);
    EXPECT_EQ(dac.overflowsRefused(), 0) << "a data command asked for more room than the buffer had";
    EXPECT_LE(dac.maxFullness(), 1799u);
    EXPECT_GT(ticks, seconds * 5);
    EXPECT_NEAR(double(dac.pointsPlayed()), 30000.0 * seconds, 30000.0 * 0.1 + 3000);
}

TEST_F(LaserOutputDacsTest, ClosingTheProgramSendsStop)
{
    EtherDreamEmulator dac(dacOptions());
    choose(dac);
    arm(dac);
    DestroyAppWindows();
    form = nullptr;
    const auto c = dac.commands();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), 's');
}

TEST_F(LaserOutputDacsTest, ChangingTheDeviceWhileArmedStopsTheFirstDac)
{
    EtherDreamEmulator a(dacOptions()), b(dacOptions());
    choose(b);
    choose(a);
    arm(a);
    list()->setCurrentRow(rowWith(QString::fromStdString(etherdream::MacText(b.mac()))));
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_EQ(a.commands().back(), 's');
    EXPECT_TRUE(b.commands().empty()) << "nothing goes to the new device until armed";
}

// The window opened from its button makes the list's first row current as the
// list takes the focus: that picks nothing, and arming then refuses.
TEST_F(LaserOutputDacsTest, OnlyTheUsersPickChoosesADac)
{
    EtherDreamEmulator dac(dacOptions());
    const QString mac = QString::fromStdString(etherdream::MacText(dac.mac()));
    ASSERT_TRUE(dac.waitFor([&] {
        win()->EtherDreamBroadcasts();
        return rowWith(mac) >= 0;
    }));
    find<TSpeedButton>(QStringLiteral("SpeedButtonNeoUSB"))->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win()));
    list()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list()->currentRow(), 0) << "the list has made its row current";
    EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::None);
    control<TCheckBox>("CheckBoxArm")->click();
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_EQ(control<QLabel>("LabelLinkState")->text(), QStringLiteral("Сначала выберите устройство"));
    // Broadcasts go on arriving and a scan lists the devices again; still
    // nothing is picked and nothing reaches the DAC.
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(10);
        win()->EtherDreamBroadcasts();
    }
    control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
    control<TSpeedButton>("SpeedButtonScan")->click();
    ASSERT_GE(rowWith(mac), 0);
    EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::None);
    EXPECT_TRUE(dac.commands().empty());
}

// The DAC picked last time is picked again, disarmed, only when its MAC is heard.
TEST_F(LaserOutputDacsTest, TheLastSessionsDacIsPickedAgainOnlyWhenItAnswers)
{
    auto picked = std::make_unique<EtherDreamEmulator>(dacOptions());
    EtherDreamEmulator other(dacOptions());
    choose(other);
    choose(*picked);
    const QString mac = QString::fromStdString(etherdream::MacText(picked->mac()));
    const QString otherMac = QString::fromStdString(etherdream::MacText(other.mac()));
    const uint16_t port = outputs().etherDreamListener().port();
    const auto restart = [&] {
        DestroyAppWindows();
        CreateAppWindows();
        form = BaseForm;
        ASSERT_TRUE(win()->ListenEtherDream(port)); // where the DACs of this test broadcast
    };

    restart();
    ASSERT_TRUE(picked->waitFor([&] {
        win()->EtherDreamBroadcasts();
        return outputs().chosenKind() != LaserDeviceKind::None;
    })) << "the DAC picked last time was not picked again";
    EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::EtherDream);
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_TRUE(list()->selectedItems()[0]->text().contains(mac));
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    QTest::qWait(100);
    EXPECT_TRUE(picked->commands().empty()) << "picked again, but nothing is sent until the user arms";

    restart();
    picked.reset();
    ASSERT_TRUE(other.waitFor([&] {
        win()->EtherDreamBroadcasts();
        return rowWith(otherMac) >= 0;
    }));
    QTest::qWait(50);
    win()->EtherDreamBroadcasts();
    EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::None) << "another DAC is not the one picked";
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_TRUE(other.commands().empty());
}

// A DAC that falls silent leaves the list though no other DAC broadcasts.
TEST_F(LaserOutputDacsTest, ASilentDacLeavesTheListByItself)
{
    outputs().etherDreamForgetAfter = std::chrono::milliseconds(300);
    auto dac = std::make_unique<EtherDreamEmulator>(dacOptions());
    const QString mac = QString::fromStdString(etherdream::MacText(dac->mac()));
    ASSERT_TRUE(dac->waitFor([&] {
        QCoreApplication::processEvents(); // the window reads the broadcasts by itself
        return rowWith(mac) >= 0;
    }));
    dac.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (rowWith(mac) >= 0 && std::chrono::steady_clock::now() < end)
        QTest::qWait(20);
    EXPECT_EQ(rowWith(mac), -1) << "the silent DAC stayed listed";
    EXPECT_FALSE(outputs().watchesForSilence()) << "no timer runs without a DAC";
}

// A lost connection or an under-run ends in a clear state; the user starts the reconnect.
TEST_F(LaserOutputDacsTest, ALostLinkSaysSoAndTheUserReconnects)
{
    struct Case {
        const char* what;
        void (EtherDreamEmulator::*fault)();
        const char* text;
    };
    const Case cases[] = {{"lost connection", &EtherDreamEmulator::dropClient, "Связь с ЦАП потеряна"},
                          {"under-run", &EtherDreamEmulator::forceUnderrun, "Буфер ЦАП опустел"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EtherDreamEmulator dac(dacOptions());
        choose(dac);
        auto* reconnect = control<TSpeedButton>("SpeedButtonReconnect");
        EXPECT_FALSE(reconnect->isEnabled());
        arm(dac);
        (dac.*c.fault)();
        waitDisarmedByTheStatusTimer();
        EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
        const QString state = control<QLabel>("LabelLinkState")->text();
        EXPECT_TRUE(state.startsWith(QStringLiteral("Связь потеряна: ") + QString::fromUtf8(c.text))) << state.toStdString();
        win()->showNormal(); // a later status tick keeps the text
        win()->TimerLaserStatusTimer();
        EXPECT_EQ(control<QLabel>("LabelLinkState")->text(), state);
        ASSERT_TRUE(reconnect->isEnabled());
        reconnect->click();
        EXPECT_TRUE(control<TCheckBox>("CheckBoxArm")->isChecked());
        ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(etherdream::Playback::Playing); }));
        EXPECT_FALSE(reconnect->isEnabled());
        control<TSpeedButton>("SpeedButtonStop")->click();
        win()->hide();
    }
}

#ifdef ORV_HAVE_JACK
// The ring never runs dry while the window's thread is busy: 2 s in ./test,
// ORV_DAC_RUN_SECONDS for longer.
TEST_F(LaserOutputDacsTest, TheJackRingStaysFilledWhileTheWindowThreadIsBusy)
{
    const int seconds = RunSeconds(2);
    JackTestServer server;
    ASSERT_TRUE(server.running()) << server.log();
    control<QLineEdit>("EditJackServer")->setText(QString::fromStdString(server.name()));
    control<QLineEdit>("EditJackServer")->editingFinished();
    list()->setCurrentRow(rowWith(QStringLiteral("JACK")));
    ASSERT_EQ(outputs().chosenKind(), LaserDeviceKind::Jack);
    DrawLine();
    form->TimerEffectsTimer();
    control<TCheckBox>("CheckBoxArm")->click();
    ASSERT_TRUE(outputs().stage().armed());
    const int ticks = keepBusy(seconds);
    EXPECT_EQ(outputs().stage().state(), LinkState::Streaming) << outputs().stage().failure().toStdString();
    const double cpu = outputs().stage().threadCpuSeconds();
    const uint64_t sent = outputs().stage().pointsSent();
    control<TSpeedButton>("SpeedButtonStop")->click();
    const JackCounters& c = outputs().jackCounters();
    std::printf("%d s: %d ticks with a strip redraw, %llu samples, %llu of them dry, %llu points sent, "
                "output thread CPU %.2f s\n",
                seconds, ticks, static_cast<unsigned long long>(c.samples.load()),
                static_cast<unsigned long long>(c.drySamples.load()), static_cast<unsigned long long>(sent), cpu);
    EXPECT_EQ(c.drySamples.load(), 0u) << "the ring ran dry during the run";
    EXPECT_NEAR(double(c.samples.load()), 48000.0 * seconds, 48000.0 * 0.15 + 4800);
}

TEST_F(LaserOutputDacsTest, JackIsListedAndItsPortsAreConnectedFromTheWindow)
{
    JackTestServer server;
    ASSERT_TRUE(server.running()) << server.log();
    control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
    control<QLineEdit>("EditJackServer")->setText(QString::fromStdString(server.name()));
    EXPECT_EQ(rowWith(QStringLiteral("JACK")), -1) << "no server by the default name";
    control<QLineEdit>("EditJackServer")->editingFinished(); // the server's name is enough to list it
    const int row = rowWith(QStringLiteral("JACK  ") + QString::fromStdString(server.name()));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(list()->item(row)->text().endsWith(QStringLiteral("48000 Гц")));
    list()->setCurrentRow(row);
    EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::Jack);
    EXPECT_TRUE(control<QLabel>("LabelDeviceInfo")->text().contains(QStringLiteral("48000 точек в секунду")));
    const char* combos[] = {"ComboBoxJackX", "ComboBoxJackY", "ComboBoxJackR", "ComboBoxJackG", "ComboBoxJackB"};
    for (int i = 0; i < JackChannels; ++i) {
        auto* c = control<QComboBox>(combos[i]);
        ASSERT_EQ(c->count(), 6); // none and the five playback ports
        c->setCurrentIndex(c->findText(QStringLiteral("system:playback_%1").arg(5 - i)));
    }
    control<TCheckBox>("CheckBoxJackSwap")->setChecked(true);
    DrawLine();
    form->TimerEffectsTimer();
    control<TCheckBox>("CheckBoxArm")->click();
    ASSERT_TRUE(outputs().stage().armed());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(outputs().stage().state(), LinkState::Streaming) << outputs().stage().failure().toStdString();
    EXPECT_EQ(outputs().stage().pointRate(), 48000);

    // Each of our ports goes where its list says.
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("orv-probe-connections", jack_options_t(JackNoStartServer | JackServerName),
                                            &status, server.name().c_str());
    ASSERT_TRUE(probe);
    for (int i = 0; i < JackChannels; ++i) {
        const std::string ours = "orv-animator:" + std::string(JackPortNames[i]);
        jack_port_t* port = jack_port_by_name(probe, ours.c_str());
        ASSERT_TRUE(port) << ours;
        const char** to = jack_port_get_all_connections(probe, port);
        ASSERT_TRUE(to) << ours;
        EXPECT_EQ(std::string(to[0]), "system:playback_" + std::to_string(5 - i));
        EXPECT_EQ(to[1], nullptr);
        jack_free(to);
    }
    jack_client_close(probe);
    win()->TimerLaserStatusTimer();
    EXPECT_TRUE(control<QLabel>("LabelLinkState")->text().contains(QStringLiteral("пропуски"))) << control<QLabel>("LabelLinkState")->text().toStdString();

    // The server goes away: a clear state, and the reconnect once it is back is the user's.
    server.stop();
    waitDisarmedByTheStatusTimer();
    EXPECT_EQ(control<QLabel>("LabelLinkState")->text(), QStringLiteral("Связь потеряна: Сервер JACK остановлен"));
    EXPECT_TRUE(control<TSpeedButton>("SpeedButtonReconnect")->isEnabled());

    // The options and connections come back at the next start.
    DestroyAppWindows();
    CreateAppWindows();
    form = BaseForm;
    EXPECT_EQ(control<QLineEdit>("EditJackServer")->text(), QString::fromStdString(server.name()));
    EXPECT_TRUE(control<TCheckBox>("CheckBoxJackSwap")->isChecked());
    EXPECT_EQ(win()->jackOptions().connectTo[0], "system:playback_5");
    EXPECT_FALSE(outputs().stage().armed());
}
#endif

} // namespace
