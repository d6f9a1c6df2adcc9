#pragma once
// A usbmon capture as umockdev replays it (umockdev-run -p SYSFS=FILE): the
// transfers a device and a driver exchange, written as the kernel's usbmon
// records them, so that real libusb under umockdev is answered exactly so.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// A usbmon capture (pcap, LINKTYPE_USB_LINUX_MMAPPED) of bus 1, device 2.
class UsbmonCapture {
public:
    // Interrupt replies are read into buffers of this many bytes.
    explicit UsbmonCapture(uint32_t replyBytes) : replyBytes_(replyBytes) {}

    void out(uint8_t type, uint8_t endpoint, std::vector<uint8_t> data)
    {
        ++urb_;
        record('S', type, endpoint, data, uint32_t(data.size()), 0);
        record('C', type, endpoint, {}, uint32_t(data.size()), 0);
    }
    // A read of `length` bytes (type 1 interrupt, 3 bulk) answered with `data`.
    void in(uint8_t endpoint, std::vector<uint8_t> data, uint8_t type = 1, uint32_t length = 0)
    {
        length = length ? length : replyBytes_;
        ++urb_;
        record('S', type, endpoint, {}, length, 0);
        data.resize(length);
        record('C', type, endpoint, data, uint32_t(data.size()), 0);
    }
    void nothingWaiting(uint8_t endpoint)
    {
        ++urb_;
        record('S', 1, endpoint, {}, replyBytes_, 0);
        record('C', 1, endpoint, {}, 0, -2); // cancelled at its timeout
    }
    // A Helios control message and its reply on the interrupt endpoints.
    void control(std::vector<uint8_t> c) { out(1, 0x06, std::move(c)); }
    void ask(uint8_t code, std::vector<uint8_t> reply)
    {
        control({code, 0});
        in(0x83, std::move(reply));
    }
    void write(const std::string& path) const
    {
        std::ofstream f(path, std::ios::binary);
        const uint32_t header[] = {0xA1B2C3D4u, 0x00040002u, 0, 0, 65535, 220};
        f.write(reinterpret_cast<const char*>(header), sizeof header);
        f.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
    }

private:
    template <typename T>
    void put(std::vector<uint8_t>& b, T v)
    {
        uint8_t raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        b.insert(b.end(), raw, raw + sizeof v);
    }
    void record(char kind, uint8_t type, uint8_t endpoint, const std::vector<uint8_t>& data, uint32_t length,
                int32_t status)
    {
        std::vector<uint8_t> r;
        put(r, uint64_t(urb_));
        r.push_back(uint8_t(kind));
        r.push_back(type);
        r.push_back(endpoint);
        r.push_back(2); // device
        put(r, uint16_t(1)); // bus
        r.push_back('-');   // no setup packet
        r.push_back(data.empty() ? uint8_t((endpoint & 0x80) ? '<' : '>') : 0);
        put(r, int64_t(1));
        put(r, int32_t(count_ * 10));
        put(r, status);
        put(r, length);
        put(r, uint32_t(data.size()));
        r.insert(r.end(), 8 + 16, 0); // setup, interval, start frame, flags, descriptors
        r.insert(r.end(), data.begin(), data.end());
        const uint32_t packet[] = {1, uint32_t(count_ * 10), uint32_t(r.size()), uint32_t(r.size())};
        bytes_.insert(bytes_.end(), reinterpret_cast<const uint8_t*>(packet),
                      reinterpret_cast<const uint8_t*>(packet) + sizeof packet);
        bytes_.insert(bytes_.end(), r.begin(), r.end());
        ++count_;
    }
    uint32_t replyBytes_;
    uint64_t urb_ = 0x1000;
    int count_ = 0;
    std::vector<uint8_t> bytes_;
};


// Runs the tests of this binary that `filter` names (DISABLED_ ones) in a
// fresh process under umockdev-run, with the device described in the file
// `device` at /sys`sysfs` and `capture` replayed for it.
inline void RunUnderUmockdevRun(const std::string& device, const char* sysfs, const UsbmonCapture& capture,
                                const QString& filter, bool& passed, std::string& output)
{
    passed = false;
    const QString tool = QStandardPaths::findExecutable("umockdev-run");
    if (tool.isEmpty())
        GTEST_SKIP() << "umockdev-run is not installed (tools/deps.sh installs umockdev)";
    const std::string pcap = device + ".pcap";
    capture.write(pcap);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // umockdev preloads its library; a sanitizer build would refuse to start
    // with its runtime not first.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    p.setProcessEnvironment(env);
    p.start(tool, {"-d", QString::fromStdString(device), "-p",
                   QString("/sys") + sysfs + "=" + QString::fromStdString(pcap), "--",
                   QCoreApplication::applicationFilePath(), "--gtest_also_run_disabled_tests",
                   "--gtest_filter=" + filter});
    ASSERT_TRUE(p.waitForFinished(60000));
    output = p.readAll().toStdString();
    passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
             && output.find("[  PASSED  ] 1 test") != std::string::npos;
}
