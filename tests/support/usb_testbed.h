#pragma once
// USB devices that come and go under a umockdev test bed in this process:
// the kernel's view of them (sysfs with their descriptors and strings) and
// the uevents it sends, as libusb and its hot-plug callbacks read them. The
// process must run under umockdev-wrapper: RunUnderUmockdevWrapper starts a
// DISABLED_ test of this same binary that way. Nothing reaches a real bus.
#ifdef ORV_HAVE_UMOCKDEV
#include <umockdev.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class UsbTestbed {
public:
    UsbTestbed() : bed_(umockdev_testbed_new()) {}
    ~UsbTestbed() { g_object_unref(bed_); }
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    // umockdev-wrapper preloaded its library: the test bed replaces the machine's bus.
    static bool inMockEnvironment()
    {
        const char* preload = std::getenv("LD_PRELOAD");
        return preload && std::strstr(preload, "umockdev");
    }

    // Plugs a device into port `port` of bus 1 (device number port + 1) and
    // announces it; its sysfs path.
    std::string plug(uint16_t vendor, uint16_t product, int port, const std::string& productName,
                     const std::string& serial = {})
    {
        char device[40], hexId[16];
        std::snprintf(hexId, sizeof hexId, "%02x%02x%02x%02x", vendor & 0xFF, vendor >> 8, product & 0xFF,
                      product >> 8);
        const int number = port + 1;
        std::snprintf(device, sizeof device, "001/%03d", number);
        const std::string sys = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port);
        char ids[32];
        std::snprintf(ids, sizeof ids, "%04x/%04x/100", vendor, product);
        char vendorHex[8], productHex[8];
        std::snprintf(vendorHex, sizeof vendorHex, "%04x", vendor);
        std::snprintf(productHex, sizeof productHex, "%04x", product);
        std::string text = "P: " + sys + "\nN: bus/usb/" + device + "\nE: DEVNAME=/dev/bus/usb/" + device
                           + "\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: PRODUCT=" + ids
                           + "\nE: BUSNUM=001\nE: DEVNUM=" + std::string(device + 4) + "\nE: MAJOR=189\nE: MINOR="
                           + std::to_string(number - 1) + "\nE: SUBSYSTEM=usb\nA: busnum=1\nA: devnum="
                           + std::to_string(number) + "\nA: idVendor=" + vendorHex + "\nA: idProduct=" + productHex
                           + "\nA: bcdDevice=0100\nA: bNumConfigurations=1\nA: bConfigurationValue=1\nA: speed=12\n";
        if (!productName.empty())
            text += "A: product=" + productName + "\n";
        if (!serial.empty())
            text += "A: serial=" + serial + "\n";
        // One interface with the bulk out 0x02, bulk in 0x81, interrupt out
        // 0x06 and interrupt in 0x83 endpoints.
        text += std::string("H: descriptors=1201000200000040") + hexId
                + "000101020001" "09022e00010100c0320904000004ff000000"
                  "07050202400001070581024000010705060340000107058303400001\n";
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_add_from_string(bed_, text.c_str(), &error)) << (error ? error->message : "");
        if (error)
            g_error_free(error);
        const std::string path = "/sys" + sys;
        umockdev_testbed_uevent(bed_, path.c_str(), "add");
        return path;
    }

    // Pulls the device out: the kernel's "remove", then it is gone from sysfs.
    void pull(const std::string& path)
    {
        umockdev_testbed_uevent(bed_, path.c_str(), "remove");
        umockdev_testbed_remove_device(bed_, path.c_str());
    }

private:
    UMockdevTestbed* bed_;
};

// Runs one DISABLED_ test of this binary in a fresh process under umockdev-wrapper.
inline void RunUnderUmockdevWrapper(const QString& filter, bool& passed, std::string& output)
{
    passed = false;
    const QString wrapper = QStandardPaths::findExecutable("umockdev-wrapper");
    if (wrapper.isEmpty())
        GTEST_SKIP() << "umockdev-wrapper is not installed (tools/deps.sh installs umockdev)";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // umockdev preloads its library; a sanitizer build would refuse to start
    // with its runtime not first.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    p.setProcessEnvironment(env);
    p.start(wrapper, {QCoreApplication::applicationFilePath(), "--gtest_also_run_disabled_tests",
                      "--gtest_filter=" + filter});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    output = p.readAll().toStdString();
    passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
             && output.find("[  PASSED  ] 1 test") != std::string::npos;
}
#endif
