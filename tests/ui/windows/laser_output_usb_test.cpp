// The laser output window with a USB DAC: a Helios plugged in while the
// window is open appears in its list (real libusb and its hot-plug callbacks
// under a umockdev test bed, the DAC's transfers behind the USB seam, which
// records them), the user picks it (its name and firmware are read then),
// arms, a few frames go out, the stop ends them blanked with the shutter
// closed; pulled out while armed it is reported in the window and the
// LaserCube streaming beside it draws on.
#include "core/store.h"
#include "devices/helios_protocol.h"
#include "support/app_fixture.h"
#include "support/helios_on_a_seam.h"
#include "support/lasercube_emulator.h"
#include "support/usb_testbed.h"
#include "ui/windows/laser_output_form.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

#include <functional>

#ifdef ORV_HAVE_UMOCKDEV
namespace {

// Each in a process of its own under umockdev-wrapper (libusb's context
// hears the test bed it was started beside).
TEST(LaserOutputUsb, AHeliosPluggedInWhileTheWindowIsOpenIsPickedArmedAndStopped)
{
    bool passed = false;
    std::string output;
    RunUnderUmockdevWrapper("LaserOutputUsbInner.DISABLED_PluggedInPickedArmedStreamedAndStopped", passed, output);
    EXPECT_TRUE(passed) << output;
}

TEST(LaserOutputUsb, AHeliosPulledOutWhileArmedIsReportedAndTheOthersDrawOn)
{
    bool passed = false;
    std::string output;
    RunUnderUmockdevWrapper("LaserOutputUsbInner.DISABLED_PulledOutWhileArmedIsReportedAndTheCubeBesideDrawsOn", passed,
                            output);
    EXPECT_TRUE(passed) << output;
}

class LaserOutputUsbInner : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsbTestbed::inMockEnvironment());
        AppFixture::SetUp();
        SetUsbDacOpener([this](const UsbDac&, QString&) { return std::make_unique<HeliosOnASeam>(dac); });
        win()->show();
        // A green line of 100 points, as the engine makes it and as it goes out.
        for (int32_t* buffer : {MadeBuffer, UsbBuffer}) {
            for (int j = 0; j < 100; ++j) {
                buffer[2 * j] = -400000000 + j * 8000000;
                buffer[2 * j + 1] = 100000000;
            }
            buffer[LengSlot] = 99;
        }
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        SetUsbDacOpener({});
    }
    TLaserOutputForm* win() const { return LaserOutputForm; }
    LaserOutputs& outputs() const { return *ProgramOutputs; }
    QListWidget* list() const { return FindControl<QListWidget>(win(), QStringLiteral("ListBoxDevices")); }
    QString label(const char* name) const { return FindControl<QLabel>(win(), QString::fromLatin1(name))->text(); }
    int rowWith(const QString& text) const
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text().contains(text))
                return i;
        return -1;
    }
    // Runs the window's event loop and its effects tick (which hands the
    // frame over) until `done`, at most 5 s.
    bool within5s(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            form->TimerEffectsTimer();
        }
        return done();
    }
    std::vector<UsbTransfer> sent()
    {
        std::lock_guard g(dac.lock);
        return dac.sent;
    }
    int frames()
    {
        int n = 0;
        for (const UsbTransfer& t : sent())
            n += t.kind == UsbTransfer::BulkOut;
        return n;
    }
    // Plugs a Helios in and picks its row as the user does.
    std::string plugAndPick()
    {
        const std::string path = bed.plug(helios::VendorId, helios::ProductId, 2, "Helios Laser DAC");
        EXPECT_TRUE(within5s([&] { return rowWith(QStringLiteral("Helios (USB 1-2)")) >= 0; }))
            << "the DAC plugged in did not appear";
        list()->setCurrentRow(rowWith(QStringLiteral("Helios (USB 1-2)")));
        EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::UsbDac);
        return path;
    }
    void arm()
    {
        FindControl<TCheckBox>(win(), QStringLiteral("CheckBoxArm"))->click();
        ASSERT_TRUE(outputs().armed()) << label("LabelLinkState").toStdString();
    }
    UsbTestbed bed;
    HeliosOnASeam::State dac;
};

TEST_F(LaserOutputUsbInner, DISABLED_PluggedInPickedArmedStreamedAndStopped)
{
    EXPECT_EQ(rowWith(QStringLiteral("Helios")), -1);
    plugAndPick();
    // The pick read its name and firmware, and started nothing.
    const QString row = list()->item(list()->currentRow())->text();
    EXPECT_TRUE(row.contains(QStringLiteral("Helios Laser DAC"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("«Helios 7», прошивка 6"))) << row.toStdString();
    EXPECT_TRUE(label("LabelDeviceInfo").contains(QStringLiteral("«Helios 7», прошивка 6")));
    std::vector<uint8_t> asked;
    for (const UsbTransfer& t : sent()) {
        EXPECT_EQ(t.kind, UsbTransfer::InterruptOut) << "no frame before the arm";
        asked.push_back(t.bytes[0]);
    }
    EXPECT_EQ(asked, (std::vector<uint8_t>{helios::GetFirmwareVersion, helios::SendSdkVersion, helios::GetName}));
    EXPECT_FALSE(outputs().armed());

    const std::size_t before = sent().size();
    arm();
    ASSERT_TRUE(within5s([&] { return frames() >= 4; })) << label("LabelLinkState").toStdString();
    FindControl<TSpeedButton>(win(), QStringLiteral("SpeedButtonStop"))->click();
    EXPECT_FALSE(outputs().armed());
    EXPECT_EQ(label("LabelLinkState"), QStringLiteral("Вывод выключен"));

    // What went out since the arm: the open (shutter last), then a status
    // question before every frame; the frames carry the line in green; the
    // last one is blanked where the beam stood; then the stop and the shutter
    // closed, and nothing after.
    const std::vector<UsbTransfer> all = sent();
    std::vector<UsbTransfer> s(all.begin() + std::ptrdiff_t(before), all.end());
    ASSERT_GE(s.size(), 8u);
    std::size_t i = 0;
    while (i < s.size() && !(s[i].kind == UsbTransfer::InterruptOut && s[i].bytes[0] == helios::SetShutter))
        ++i;
    ASSERT_LT(i, s.size());
    EXPECT_EQ(s[i].bytes[1], 1) << "shutter open";
    int lit = 0;
    std::vector<uint8_t> lastFrame;
    for (++i; i < s.size() && s[i].kind == UsbTransfer::InterruptOut && s[i].bytes[0] == helios::GetStatus; i += 2) {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1].kind, UsbTransfer::BulkOut) << "a status question before each frame only";
        lastFrame = s[i + 1].bytes;
        const std::size_t n = (lastFrame.size() - helios::TrailerBytes) / helios::PointBytes;
        ASSERT_EQ(lastFrame.size(), n * helios::PointBytes + helios::TrailerBytes);
        EXPECT_EQ(lastFrame[lastFrame.size() - 3] | lastFrame[lastFrame.size() - 2] << 8, int(n)) << "the count";
        for (std::size_t k = 0; k < n; ++k) {
            const uint8_t* p = &lastFrame[k * helios::PointBytes];
            EXPECT_EQ(p[3], 0) << "no red in a green line";
            EXPECT_EQ(p[5], 0) << "no blue in a green line";
            lit += p[4] > 0;
        }
    }
    EXPECT_GT(lit, 50);
    ASSERT_FALSE(lastFrame.empty());
    for (std::size_t k = 0; k + helios::TrailerBytes < lastFrame.size(); k += helios::PointBytes)
        EXPECT_EQ(lastFrame[k + 3] | lastFrame[k + 4] | lastFrame[k + 5] | lastFrame[k + 6], 0) << "blanked end";
    ASSERT_EQ(s.size() - i, 2u) << "the stop and the shutter, nothing more";
    EXPECT_EQ(s[i].bytes, (std::vector<uint8_t>{helios::Stop, 0}));
    EXPECT_EQ(s[i + 1].bytes, (std::vector<uint8_t>{helios::SetShutter, 0}));
}

TEST_F(LaserOutputUsbInner, DISABLED_PulledOutWhileArmedIsReportedAndTheCubeBesideDrawsOn)
{
    LaserCubeEmulator cube;
    outputs().scan({cube.address()});
    ASSERT_EQ(outputs().laserCubes().size(), 1u);
    const int n = outputs().addOutput(LaserDeviceKind::LaserCube, 0);
    ASSERT_GT(n, 0);
    ASSERT_EQ(outputs().armOutput(n), ArmRefusal::None);

    const std::string path = plugAndPick();
    arm();
    ASSERT_TRUE(within5s([&] { return frames() >= 2 && !cube.record().played.empty(); }));
    {
        std::lock_guard g(dac.lock);
        dac.unplugged = true; // its transfers now fail as a pulled-out device's do
    }
    bed.pull(path);
    ASSERT_TRUE(within5s([&] { return !outputs().armed() && rowWith(QStringLiteral("Helios")) < 0; }));
    const QString state = label("LabelLinkState");
    EXPECT_TRUE(state.startsWith(QStringLiteral("Связь потеряна: "))) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("отключ"))) << state.toStdString();
    EXPECT_TRUE(label("LabelDeviceInfo").contains(QStringLiteral("отключён")));
    EXPECT_FALSE(FindControl<TCheckBox>(win(), QStringLiteral("CheckBoxArm"))->isChecked());

    // The cube draws on.
    EXPECT_TRUE(outputs().outputArmed(n));
    const std::size_t played = cube.record().played.size();
    EXPECT_TRUE(within5s([&] { return cube.record().played.size() > played + 1000; }));
    EXPECT_TRUE(outputs().outputArmed(n));
    outputs().stop();
}

} // namespace
#endif
