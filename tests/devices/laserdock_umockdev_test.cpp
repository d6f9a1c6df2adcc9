// A LaserCube on USB (the LaserDock protocol: the same vendor and product id)
// through real libusb under umockdev: a mocked 1fc9:04d8 device with the
// control interface's bulk pair and the data interface's bulk out, and a
// usbmon capture of the conversation the maker's open library holds, which
// umockdev replays strictly (a transfer that differs in one byte is never
// answered). The outer tests write both and run the inner ones in a fresh
// process under umockdev-run.
#include "devices/laserdock_driver.h"
#include "devices/laserdock_protocol.h"
#include "devices/usb_dac_discovery.h"
#include "devices/usb_libusb.h"
#include "support/usbmon_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr char SysfsPath[] = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";

// Interface 0: bulk out 0x01 and in 0x81 (commands); interface 1, alternate
// setting 1: bulk out 0x03 (samples).
void WriteDevice(const std::string& path)
{
    std::ofstream f(path);
    f << "P: " << SysfsPath << "\nN: bus/usb/001/002\nE: DEVNAME=/dev/bus/usb/001/002\nE: DEVTYPE=usb_device\n"
      << "E: DRIVER=usb\nE: PRODUCT=1fc9/4d8/100\nE: BUSNUM=001\nE: DEVNUM=002\nE: MAJOR=189\nE: MINOR=1\n"
      << "E: SUBSYSTEM=usb\nA: busnum=1\nA: devnum=2\nA: idVendor=1fc9\nA: idProduct=04d8\nA: bcdDevice=0100\n"
      << "A: product=LaserCube\nA: bNumConfigurations=1\nA: bConfigurationValue=1\nA: speed=480\n"
      << "H: descriptors=1201000200000040c91fd804000101020001"
         "0902390002010" "0c032"                       // configuration: two interfaces
         "090400000" "2ff000000" "07050102400000" "07058102400000" // interface 0: commands
         "090401000" "0ff000000"                       // interface 1, setting 0: nothing
         "090401010" "1ff000000" "07050302400000"      // interface 1, setting 1: samples
         "\n";
}

std::vector<DevicePoint> Points(int n, uint8_t red)
{
    std::vector<DevicePoint> v;
    for (int i = 0; i < n; ++i)
        v.push_back({int16_t(i * 100 - 15000), int16_t(3000 - i * 50), red, uint8_t(i), 7});
    return v;
}

std::vector<uint8_t> Samples(const std::vector<DevicePoint>& points)
{
    std::vector<uint8_t> bytes;
    laserdock::AppendSamples(points, bytes);
    return bytes;
}

// A command and the device's 64-byte answer: the command, status 0 (done), the value.
void Ask(UsbmonCapture& c, std::vector<uint8_t> command, uint32_t value = 0)
{
    const uint8_t code = command[0];
    c.out(3, laserdock::ControlOut, std::move(command));
    c.in(laserdock::ControlIn, {code, 0, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)},
         3, 64);
}

UsbmonCapture Conversation(bool changeOneByte)
{
    UsbmonCapture c(64);
    Ask(c, {laserdock::GetVersionMajor}, 2);
    Ask(c, {laserdock::GetVersionMinor}, 4);
    Ask(c, {laserdock::GetMaxDacRate}, 35000);
    Ask(c, {laserdock::ClearRingbuffer, 0});
    Ask(c, {laserdock::GetRingbufferEmpty}, 4000);
    Ask(c, {laserdock::SetDacRate, 0x30, 0x75, 0, 0}); // 30 000 a second
    Ask(c, {laserdock::SetOutput, 1});
    Ask(c, {laserdock::GetRingbufferEmpty}, 4000);
    c.out(3, laserdock::DataOut, Samples(Points(300, 200)));
    auto second = Samples(Points(300, 201));
    if (changeOneByte)
        second[9] ^= 1;
    c.out(3, laserdock::DataOut, second);
    const DevicePoint last = Points(300, 0).back();
    c.out(3, laserdock::DataOut, Samples(std::vector<DevicePoint>(64, DevicePoint{last.x, last.y, 0, 0, 0})));
    Ask(c, {laserdock::SetOutput, 0});
    return c;
}

void RunUnder(bool changeOneByte, const char* inner, bool& passed, std::string& output)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string device = dir.filePath("lasercube.umockdev").toStdString();
    WriteDevice(device);
    RunUnderUmockdevRun(device, SysfsPath, Conversation(changeOneByte), QString("LaserCubeUsbUnderUmockdev.") + inner,
                        passed, output);
}

TEST(LaserCubeUsbOnRealLibusb, OpensStreamsAndEndsAsTheCaptureOfTheOpenLibrarysConversationSays)
{
    bool passed = false;
    std::string output;
    RunUnder(false, "DISABLED_HoldsTheConversation", passed, output);
    EXPECT_TRUE(passed) << output;
}

TEST(LaserCubeUsbOnRealLibusb, SamplesThatDifferInOneByteFromTheCaptureAreNeverTaken)
{
    bool passed = false;
    std::string output;
    RunUnder(true, "DISABLED_IsRefusedTheChangedSamples", passed, output);
    EXPECT_TRUE(passed) << output;
}

std::unique_ptr<LaserDriver> OpenTheMockedCube()
{
    const auto dacs = ListUsbDacs();
    EXPECT_EQ(dacs.size(), 1u);
    if (dacs.size() != 1)
        return nullptr;
    EXPECT_EQ(dacs[0].kind, UsbDac::Kind::LaserDock);
    EXPECT_EQ(dacs[0].label().toStdString(), "LaserCube/LaserDock (USB 1-1)  LaserCube");
    auto driver = MakeUsbDacDriver(dacs[0]);
    QString error;
    EXPECT_TRUE(driver->open(error)) << error.toStdString();
    return driver;
}

TEST(LaserCubeUsbUnderUmockdev, DISABLED_HoldsTheConversation)
{
    auto driver = OpenTheMockedCube();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->pointRate(30000), 30000);
    QString error;
    DriverRoom room;
    ASSERT_TRUE(driver->room(room, error)) << error.toStdString();
    EXPECT_EQ(room.points, 3000u); // a tenth of a second ahead
    ASSERT_TRUE(driver->send(Points(300, 200), 0, error)) << error.toStdString();
    ASSERT_TRUE(driver->send(Points(300, 201), 0, error)) << error.toStdString();
    driver->close();
    EXPECT_EQ(driver->linkDetails().toStdString(), "свободно в буфере: 4000 из 4000");
}

TEST(LaserCubeUsbUnderUmockdev, DISABLED_IsRefusedTheChangedSamples)
{
    auto driver = OpenTheMockedCube();
    ASSERT_TRUE(driver);
    QString error;
    DriverRoom room;
    ASSERT_TRUE(driver->room(room, error));
    ASSERT_TRUE(driver->send(Points(300, 200), 0, error)) << error.toStdString();
    EXPECT_FALSE(driver->send(Points(300, 201), 0, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
