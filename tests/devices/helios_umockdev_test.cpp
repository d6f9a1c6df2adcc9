// The Helios driver through real libusb and the kernel's USB device interface
// as umockdev presents them: a mocked 1209:e500 device, and a usbmon capture
// of the conversation the maker's SDK documents, which umockdev replays
// strictly in order (a transfer that differs in one byte is never answered).
// The outer tests write the device and the capture and run the inner ones in a
// fresh process under umockdev-run.
#include "devices/helios_driver.h"
#include "devices/helios_protocol.h"
#include "devices/usb_dac_discovery.h"
#include "devices/usb_libusb.h"
#include "support/usbmon_capture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

constexpr char SysfsPath[] = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";

std::vector<DevicePoint> Points(int n, uint8_t red)
{
    std::vector<DevicePoint> v;
    for (int i = 0; i < n; ++i)
        v.push_back({int16_t(i * 100 - 5000), int16_t(3000 - i * 50), red, 0, uint8_t(i)});
    return v;
}

// The device as its descriptors describe it: one interface with the bulk
// out 0x02, bulk in 0x81, interrupt out 0x06 and interrupt in 0x83 endpoints.
void WriteDevice(const std::string& path)
{
    std::ofstream f(path);
    f << "P: " << SysfsPath << "\nN: bus/usb/001/002\nE: DEVNAME=/dev/bus/usb/001/002\nE: DEVTYPE=usb_device\n"
      << "E: DRIVER=usb\nE: PRODUCT=1209/e500/100\nE: BUSNUM=001\nE: DEVNUM=002\nE: MAJOR=189\nE: MINOR=1\n"
      << "E: SUBSYSTEM=usb\nA: busnum=1\nA: devnum=2\nA: idVendor=1209\nA: idProduct=e500\nA: bcdDevice=0100\n"
      << "A: bNumConfigurations=1\nA: bConfigurationValue=1\nA: speed=12\n"
      << "H: descriptors=1201000200000040091200e500010102000109022e00010100c0320904000004ff000000"
         "07050202400001070581024000010705060340000107058303400001\n";
}

// The conversation of an open, two frames and the end, as the driver should hold it.
UsbmonCapture Conversation(bool changeOneByte)
{
    UsbmonCapture c(helios::ReplyBytes);
    c.nothingWaiting(helios::InterruptIn);
    c.ask(helios::GetFirmwareVersion, {0x84, 6, 0, 0, 0});
    c.control({helios::SendSdkVersion, helios::SdkVersion});
    std::vector<uint8_t> name = {0x85};
    for (char ch : std::string("Helios 7"))
        name.push_back(uint8_t(ch));
    c.ask(helios::GetName, name);
    c.control({helios::SetShutter, 1});
    for (int frame = 0; frame < 2; ++frame) {
        c.ask(helios::GetStatus, {0x83, 1});
        auto bytes = helios::PackFrame(Points(300, uint8_t(100 + frame)), 30000, 0)->bytes;
        if (changeOneByte && frame == 1)
            bytes[10] ^= 1;
        c.out(3, helios::BulkOut, bytes);
    }
    c.ask(helios::GetStatus, {0x83, 1});
    std::vector<DevicePoint> blank(32, DevicePoint{Points(300, 0).back().x, Points(300, 0).back().y, 0, 0, 0});
    c.out(3, helios::BulkOut, helios::PackFrame(blank, 30000, 0)->bytes);
    c.control({helios::Stop, 0});
    c.control({helios::SetShutter, 0});
    return c;
}

// Runs one inner test in a fresh process under umockdev-run with this capture.
void RunUnder(const UsbmonCapture& capture, const char* inner, bool& passed, std::string& output)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string device = dir.filePath("helios.umockdev").toStdString();
    WriteDevice(device);
    RunUnderUmockdevRun(device, SysfsPath, capture, QString("HeliosUnderUmockdev.") + inner, passed, output);
}

TEST(HeliosOnRealLibusb, OpensStreamsAndEndsAsTheCaptureOfTheDocumentedConversationSays)
{
    bool passed = false;
    std::string output;
    RunUnder(Conversation(false), "DISABLED_HoldsTheConversation", passed, output);
    EXPECT_TRUE(passed) << output;
}

TEST(HeliosOnRealLibusb, AFrameThatDiffersInOneByteFromTheCaptureIsNeverAnswered)
{
    bool passed = false;
    std::string output;
    RunUnder(Conversation(true), "DISABLED_IsRefusedTheChangedFrame", passed, output);
    EXPECT_TRUE(passed) << output;
}

std::unique_ptr<HeliosDriver> OpenTheMockedDac()
{
    // The list of USB DACs sees it too, by its socket.
    const auto dacs = ListUsbDacs();
    EXPECT_EQ(dacs.size(), 1u);
    if (!dacs.empty()) {
        EXPECT_EQ(dacs[0].kind, UsbDac::Kind::Helios);
        EXPECT_EQ(dacs[0].label().toStdString().rfind("Helios (USB 1", 0), 0u) << dacs[0].label().toStdString();
    }
    const auto found = ListUsbDevices(helios::VendorId, helios::ProductId);
    EXPECT_EQ(found.size(), 1u);
    if (found.size() != 1)
        return nullptr;
    EXPECT_EQ(found[0].bus, 1);
    EXPECT_EQ(found[0].address, 2);
    auto driver = std::make_unique<HeliosDriver>(found[0], HeliosDriver::onBus(found[0]));
    QString error;
    EXPECT_TRUE(driver->open(error)) << error.toStdString();
    return driver;
}

TEST(HeliosUnderUmockdev, DISABLED_HoldsTheConversation)
{
    auto driver = OpenTheMockedDac();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->name(), "Helios 7");
    EXPECT_EQ(driver->firmwareVersion(), 6u);
    QString error;
    // 300 points in 10 ms: 30 000 a second.
    ASSERT_TRUE(driver->send(Points(300, 100), 10000, error)) << error.toStdString();
    ASSERT_TRUE(driver->send(Points(300, 101), 10000, error)) << error.toStdString();
    driver->close();
    EXPECT_EQ(driver->framesSent(), 2);
}

TEST(HeliosUnderUmockdev, DISABLED_IsRefusedTheChangedFrame)
{
    auto driver = OpenTheMockedDac();
    ASSERT_TRUE(driver);
    QString error;
    ASSERT_TRUE(driver->send(Points(300, 100), 10000, error)) << error.toStdString();
    EXPECT_FALSE(driver->send(Points(300, 101), 10000, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
