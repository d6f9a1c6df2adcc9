// The LaserDock USB driver behind the USB seam, against a device that answers
// as the open descriptions of its protocol say: the commands at open, the
// 8-byte samples, the pacing from the ring buffer's empty count, the blanked
// end with the output off, and a reply to another command.
#include "devices/laserdock_driver.h"
#include "devices/laserdock_protocol.h"

#include <libusb.h>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace {

struct DockState {
    std::vector<std::vector<uint8_t>> commands; // each command packet sent
    std::vector<uint8_t> samples;               // the data endpoint's bytes
    std::deque<std::vector<uint8_t>> replies;
    uint32_t ring = 4000;
    uint32_t fill = 0;
    bool wrongReply = false;
};

class DockOnASeam final : public UsbTransport {
public:
    explicit DockOnASeam(DockState& s) : s_(s) {}
    int bulkOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned) override
    {
        if (endpoint == laserdock::DataOut) {
            s_.samples.insert(s_.samples.end(), bytes.begin(), bytes.end());
            s_.fill = std::min<uint32_t>(s_.ring, s_.fill + uint32_t(bytes.size() / laserdock::SampleBytes));
            return 0;
        }
        s_.commands.emplace_back(bytes.begin(), bytes.end());
        std::vector<uint8_t> r(64, 0);
        r[0] = s_.wrongReply ? uint8_t(bytes[0] + 1) : bytes[0];
        uint32_t v = 0;
        switch (bytes[0]) {
        case laserdock::GetMaxDacRate: v = 35000; break;
        case laserdock::GetVersionMajor: v = 2; break;
        case laserdock::GetVersionMinor: v = 4; break;
        case laserdock::ClearRingbuffer: s_.fill = 0; break;
        case laserdock::GetRingbufferEmpty: v = s_.ring - s_.fill; break;
        }
        for (int i = 0; i < 4; ++i)
            r[2 + std::size_t(i)] = uint8_t(v >> (8 * i));
        s_.replies.push_back(r);
        return 0;
    }
    int bulkIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned) override
    {
        received = 0;
        if (endpoint != laserdock::ControlIn || s_.replies.empty())
            return LIBUSB_ERROR_TIMEOUT;
        received = int(std::min(into.size(), s_.replies.front().size()));
        std::copy_n(s_.replies.front().begin(), received, into.begin());
        s_.replies.pop_front();
        return 0;
    }
    int interruptOut(uint8_t, std::span<const uint8_t>, unsigned) override { return LIBUSB_ERROR_NOT_SUPPORTED; }
    int interruptIn(uint8_t, std::span<uint8_t>, int& received, unsigned) override
    {
        received = 0;
        return LIBUSB_ERROR_NOT_SUPPORTED;
    }

private:
    DockState& s_;
};

std::vector<uint8_t> Bytes(const laserdock::CommandBytes& c)
{
    return {c.span().begin(), c.span().end()};
}

TEST(LaserDockWire, CommandsRepliesAndSamples)
{
    // The lengths the maker's open library sends: a question is its code
    // alone, a switch one byte more, the rate four bytes more.
    struct Case {
        uint8_t code;
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {laserdock::SetDacRate, 30000, {0x82, 0x30, 0x75, 0, 0}},
        {laserdock::SetOutput, 1, {0x80, 1}},
        {laserdock::SetOutput, 0, {0x80, 0}},
        {laserdock::ClearRingbuffer, 0, {0x8D, 0}},
        {laserdock::GetRingbufferEmpty, 0, {0x8A}},
        {laserdock::GetMaxDacRate, 0, {0x84}},
        {laserdock::GetVersionMajor, 0, {0x8B}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(laserdock::Command(c.code, c.value)), c.bytes) << int(c.code);
    const uint8_t ok[] = {0x84, 0, 0xB8, 0x88, 0, 0}, failed[] = {0x84, 1, 0, 0, 0, 0}, other[] = {0x85, 0, 0, 0, 0, 0};
    EXPECT_EQ(laserdock::ParseReply(0x84, ok), std::optional<uint32_t>(35000));
    EXPECT_FALSE(laserdock::ParseReply(0x84, failed));
    EXPECT_FALSE(laserdock::ParseReply(0x84, other));
    EXPECT_FALSE(laserdock::ParseReply(0x84, std::span(ok, 5)));
    // Red and green in the first word, blue in the second, then 12-bit X
    // (turned round: the DAC's X runs from right to left) and Y.
    std::vector<uint8_t> s;
    const DevicePoint p[] = {{-32768, 32767, 10, 20, 30}, {32767, -32768, 0, 0, 0}, {0, 0, 1, 2, 3}};
    laserdock::AppendSamples(p, s);
    EXPECT_EQ(s, (std::vector<uint8_t>{10, 20, 30, 0, 0xFF, 0x0F, 0xFF, 0x0F, //
                                       0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00,     //
                                       1, 2, 3, 0, 0xFF, 0x07, 0x00, 0x08}));
}

TEST(LaserDockDriverTest, OpensPacesFromTheEmptyCountAndEndsBlankedWithTheOutputOff)
{
    DockState dock;
    LaserDockDriver driver(UsbDeviceId{}, [&](QString&) { return std::make_unique<DockOnASeam>(dock); });
    QString error;
    ASSERT_TRUE(driver.open(error)) << error.toStdString();
    EXPECT_EQ(driver.ringSize(), 4000u);
    std::vector<uint8_t> codes;
    for (const auto& c : dock.commands)
        codes.push_back(c[0]);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x8B, 0x8C, 0x84, 0x8D, 0x8A, 0x82, 0x80}));
    EXPECT_EQ(dock.commands.back()[1], 1); // output on
    EXPECT_EQ(driver.pointRate(50000), 35000);

    // A tenth of a second ahead at 35 000 a second: 3500 points, then no room.
    DriverRoom r;
    ASSERT_TRUE(driver.room(r, error));
    EXPECT_EQ(r.points, 3500u);
    std::vector<DevicePoint> lit(3500, DevicePoint{100, 200, 255, 0, 0});
    ASSERT_TRUE(driver.send(lit, 0, error));
    ASSERT_TRUE(driver.room(r, error));
    EXPECT_EQ(r.points, 0u);
    EXPECT_GT(r.retry.count(), 0);
    dock.fill = 1000; // played down
    ASSERT_TRUE(driver.room(r, error));
    EXPECT_EQ(r.points, 2500u);

    driver.close();
    ASSERT_GE(dock.samples.size(), 3500 * 8 + 8u);
    const uint8_t* tail = dock.samples.data() + dock.samples.size() - 8;
    EXPECT_EQ(tail[0] | tail[1] | tail[2], 0) << "the end is blanked";
    EXPECT_EQ(dock.commands.back()[0], laserdock::SetOutput);
    EXPECT_EQ(dock.commands.back()[1], 0);
}

TEST(LaserDockDriverTest, IdentifyingReadsTheFirmwareAndTouchesNothingElse)
{
    DockState dock;
    dock.fill = 1234;
    LaserDockDriver driver(UsbDeviceId{}, [&](QString&) { return std::make_unique<DockOnASeam>(dock); });
    QString error;
    ASSERT_TRUE(driver.identify(error)) << error.toStdString();
    EXPECT_EQ(driver.firmwareText(), "2.4");
    std::vector<uint8_t> codes;
    for (const auto& c : dock.commands)
        codes.push_back(c[0]);
    EXPECT_EQ(codes, (std::vector<uint8_t>{laserdock::GetVersionMajor, laserdock::GetVersionMinor}));
    EXPECT_TRUE(dock.samples.empty());
    EXPECT_EQ(dock.fill, 1234u) << "the ring buffer as it was";
    driver.close(); // not opened for a stream: nothing to end
    EXPECT_EQ(dock.commands.size(), 2u);
}

TEST(LaserDockDriverTest, AReplyToAnotherCommandIsNotTakenForTheAnswer)
{
    DockState dock;
    dock.wrongReply = true;
    LaserDockDriver driver(UsbDeviceId{}, [&](QString&) { return std::make_unique<DockOnASeam>(dock); });
    QString error;
    EXPECT_FALSE(driver.open(error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
