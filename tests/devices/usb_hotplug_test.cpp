// The USB bus watched while the laser output window is shown: through real
// libusb and its hot-plug callbacks under a umockdev test bed, a Helios and a
// LaserCube plugged in appear in the outputs' list with the names the bus
// gives, one pulled out goes, nothing is read while the watch is off, and
// the once-a-second reading finds them too where hot-plug is not used.
#include "devices/helios_protocol.h"
#include "devices/laser_outputs.h"
#include "devices/laserdock_protocol.h"
#include "devices/usb_bus_watch.h"
#include "support/usb_testbed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#ifdef ORV_HAVE_UMOCKDEV
namespace {

// Lets the event loop run until `done` (at most 5 s, or `ms`); whether it came.
bool Within5s(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

std::vector<std::string> Labels(const LaserOutputs& outputs)
{
    std::vector<std::string> labels;
    for (const UsbDac& d : outputs.usbDacs())
        labels.push_back(d.label().toStdString());
    return labels;
}

// Each in a process of its own: libusb's context lives as long as the
// process and hears the test bed it was started beside.
TEST(UsbHotplug, DevicesPluggedInAndPulledOutUnderUmockdev)
{
    bool passed = false;
    std::string output;
    RunUnderUmockdevWrapper("UsbHotplugInner.DISABLED_TheListFollowsTheBusWhileWatchedAndOnlyThen", passed, output);
    EXPECT_TRUE(passed) << output;
}

TEST(UsbHotplug, TheOnceASecondReadingUnderUmockdev)
{
    bool passed = false;
    std::string output;
    RunUnderUmockdevWrapper("UsbHotplugInner.DISABLED_WithoutHotplugTheBusIsReadOnceASecond", passed, output);
    EXPECT_TRUE(passed) << output;
}

TEST(UsbHotplugInner, DISABLED_TheListFollowsTheBusWhileWatchedAndOnlyThen)
{
    ASSERT_TRUE(UsbTestbed::inMockEnvironment());
    UsbTestbed bed;
    LaserOutputs outputs(0);
    int changes = 0;
    QObject::connect(&outputs, &LaserOutputs::devicesChanged, [&] { ++changes; });
    outputs.watchUsbBus(true);
    ASSERT_EQ(outputs.usbBusWatch().mode(), UsbBusWatch::Mode::Hotplug);
    // No timer ticks for it: the events come through libusb's descriptors.
    for (const QTimer* t : outputs.findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();

    const std::string helios = bed.plug(helios::VendorId, helios::ProductId, 3, "Helios Laser DAC", "0042");
    ASSERT_TRUE(Within5s([&] { return outputs.usbDacs().size() == 1; }));
    EXPECT_EQ(Labels(outputs), (std::vector<std::string>{"Helios (USB 1-3)  Helios Laser DAC #0042"}));
    bed.plug(laserdock::VendorId, laserdock::ProductId, 4, "LaserCube");
    ASSERT_TRUE(Within5s([&] { return outputs.usbDacs().size() == 2; }));
    EXPECT_EQ(Labels(outputs)[1], "LaserCube/LaserDock (USB 1-4)  LaserCube");
    EXPECT_EQ(outputs.usbDacs()[1].kind, UsbDac::Kind::LaserDock);

    bed.pull(helios);
    ASSERT_TRUE(Within5s([&] { return outputs.usbDacs().size() == 1; }));
    EXPECT_EQ(outputs.usbDacs()[0].kind, UsbDac::Kind::LaserDock);
    EXPECT_GE(changes, 3);

    // The watch off (the window hidden): a device plugged in is not seen
    // until the bus is read again.
    outputs.watchUsbBus(false);
    bed.plug(helios::VendorId, helios::ProductId, 5, "Helios Laser DAC");
    EXPECT_FALSE(Within5s([&] { return outputs.usbDacs().size() == 2; }, 1500));
    EXPECT_TRUE(outputs.readUsbBus());
    EXPECT_EQ(outputs.usbDacs().size(), 2u);
}

TEST(UsbHotplugInner, DISABLED_WithoutHotplugTheBusIsReadOnceASecond)
{
    ASSERT_TRUE(UsbTestbed::inMockEnvironment());
    UsbTestbed bed;
    LaserOutputs outputs(0);
    outputs.watchUsbBus(true, true);
    ASSERT_EQ(outputs.usbBusWatch().mode(), UsbBusWatch::Mode::Polling);
    const std::string path = bed.plug(helios::VendorId, helios::ProductId, 2, "");
    ASSERT_TRUE(Within5s([&] { return outputs.usbDacs().size() == 1; }));
    EXPECT_EQ(Labels(outputs)[0], "Helios (USB 1-2)"); // no product string on the bus: the kind alone
    bed.pull(path);
    ASSERT_TRUE(Within5s([&] { return outputs.usbDacs().empty(); }));
    outputs.watchUsbBus(false);
    for (const QTimer* t : outputs.findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
}

} // namespace
#endif
