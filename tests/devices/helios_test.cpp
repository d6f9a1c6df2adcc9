// The Helios USB DAC: the frame's bytes against the framing the maker's SDK
// documents (point packing, rate, count, flags, the sizes the DAC cannot
// receive), the control messages and their replies, and the driver's
// conversation with a DAC behind the USB seam: opening, the status asked
// before every frame, a pulled-out DAC, and the blanked end.
#include "devices/helios_driver.h"
#include "devices/helios_protocol.h"
#include "support/helios_on_a_seam.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<DevicePoint> Line(int n, int16_t x0, uint8_t red)
{
    std::vector<DevicePoint> v;
    for (int i = 0; i < n; ++i)
        v.push_back({int16_t(x0 + i), int16_t(-i), red, uint8_t(i & 0xFF), 3});
    return v;
}

TEST(HeliosFrame, PointsArePackedAsTwelveBitXYAndEightBitColours)
{
    const std::vector<DevicePoint> points = {
        {-32768, 32767, 255, 0, 0}, // corners of the device range
        {0, 0, 0, 0, 0},            // the centre, blanked
        {0x1230, -0x1230, 1, 2, 3},
    };
    const auto f = helios::PackFrame(points, 30000, helios::StartImmediately);
    ASSERT_TRUE(f);
    const std::vector<uint8_t> expected = {
        0x00, 0x0F, 0xFF, 255, 0, 0, 0xFF, // x 0x000, y 0xFFF
        0x80, 0x08, 0x00, 0, 0, 0, 0x00,   // x 0x800, y 0x800, intensity 0 when dark
        0x92, 0x36, 0xDD, 1, 2, 3, 0xFF,   // x 0x923, y 0x6DD
        0x30, 0x75,                        // 30 000 points a second
        0x03, 0x00,                        // three points
        helios::StartImmediately,
    };
    EXPECT_EQ(f->bytes, expected);
}

TEST(HeliosFrame, RateCountAndTheSizesTheDacCannotReceive)
{
    struct Case {
        int points;
        int rate;
        int sentPoints;
        int sentRate;
    } cases[] = {
        {1, 30000, 1, 30000},
        {100, 3, 100, helios::MinRate},
        {100, 100000, 100, helios::MaxRate},
        {45, 30000, 44, 29333},   // 45 * 7 + 5 = 320 bytes: one point less, same duration
        {109, 30000, 108, 29725}, // 45 + 64
        {2045, 30000, 2045, 30000},
        {4077, 60000, 4076, 59985}, // 45 + 63 * 64
        {4096, 30000, 4096, 30000},
    };
    for (const Case& c : cases) {
        const auto f = helios::PackFrame(Line(c.points, 0, 9), c.rate, 0);
        ASSERT_TRUE(f) << c.points;
        EXPECT_EQ(f->points, c.sentPoints) << c.points;
        EXPECT_EQ(f->rate, c.sentRate) << c.points;
        const std::size_t n = f->bytes.size();
        EXPECT_EQ(n, std::size_t(c.sentPoints) * 7 + 5);
        EXPECT_NE(n % 64, 0u) << c.points;
        EXPECT_EQ(f->bytes[n - 5] | f->bytes[n - 4] << 8, c.sentRate);
        EXPECT_EQ(f->bytes[n - 3] | f->bytes[n - 2] << 8, c.sentPoints);
    }
    EXPECT_FALSE(helios::PackFrame(Line(4097, 0, 9), 30000, 0));
    EXPECT_FALSE(helios::PackFrame({}, 30000, 0));
}

TEST(HeliosReplies, OnlyAWholeReplyOfItsKindIsRead)
{
    const uint8_t ready[] = {0x83, 1}, busy[] = {0x83, 0}, other[] = {0x84, 1}, shortReply[] = {0x83};
    EXPECT_EQ(helios::ParseStatus(ready), std::optional<bool>(true));
    EXPECT_EQ(helios::ParseStatus(busy), std::optional<bool>(false));
    EXPECT_FALSE(helios::ParseStatus(other));
    EXPECT_FALSE(helios::ParseStatus(shortReply));
    const uint8_t version[] = {0x84, 0x06, 0x01, 0x00, 0x00};
    EXPECT_EQ(helios::ParseFirmwareVersion(version), std::optional<uint32_t>(0x106));
    EXPECT_FALSE(helios::ParseFirmwareVersion(std::span(version, 4)));
    std::vector<uint8_t> name(40, 'A');
    name[0] = 0x85;
    name[3] = 0x07; // not printable
    const auto n = helios::ParseName(name);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, std::string("AA?") + std::string(28, 'A')); // bytes 1 .. 31 at most
}

class HeliosDriverTest : public ::testing::Test {
protected:
    HeliosOnASeam::State dac;
    HeliosDriver driver{UsbDeviceId{helios::VendorId, helios::ProductId, 1, 4, "1-2"},
                        [this](QString&) { return std::make_unique<HeliosOnASeam>(dac); }};
    std::vector<UsbTransfer> sent()
    {
        std::lock_guard g(dac.lock);
        return dac.sent;
    }
};

TEST_F(HeliosDriverTest, OpensWithTheVersionTheNameAndTheShutterAndAsksTheStatusBeforeEveryFrame)
{
    dac.busyPolls = dac.busyLeft = 2; // two "no room" answers before each "room"
    QString error;
    ASSERT_TRUE(driver.open(error)) << error.toStdString();
    EXPECT_EQ(driver.name(), "Helios 7");
    EXPECT_EQ(driver.firmwareVersion(), 6u);
    EXPECT_EQ(driver.info().type, "Helios USB");
    const auto points = Line(300, 100, 200);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(driver.send(points, 10000, error)) << error.toStdString();
    driver.close();

    std::vector<std::vector<uint8_t>> controls;
    std::vector<std::vector<uint8_t>> frames;
    for (const UsbTransfer& t : sent()) {
        if (t.kind == UsbTransfer::InterruptOut) {
            EXPECT_EQ(t.endpoint, helios::InterruptOut);
            controls.push_back(t.bytes);
        } else {
            EXPECT_EQ(t.endpoint, helios::BulkOut);
            frames.push_back(t.bytes);
            // Each frame came after a status that said there was room.
            ASSERT_GE(controls.size(), 3u);
            EXPECT_EQ(controls.back(), (std::vector<uint8_t>{helios::GetStatus, 0}));
        }
    }
    ASSERT_GE(controls.size(), 4u);
    EXPECT_EQ(controls[0], (std::vector<uint8_t>{helios::GetFirmwareVersion, 0}));
    EXPECT_EQ(controls[1], (std::vector<uint8_t>{helios::SendSdkVersion, helios::SdkVersion}));
    EXPECT_EQ(controls[2], (std::vector<uint8_t>{helios::GetName, 0}));
    EXPECT_EQ(controls[3], (std::vector<uint8_t>{helios::SetShutter, 1}));
    // Three frames at 300 points in 10 ms (30 000 a second), then the blanked end.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], helios::PackFrame(points, 30000, 0)->bytes);
    const auto& end = frames[3];
    for (std::size_t i = 0; i + 5 < end.size(); i += 7)
        EXPECT_TRUE(end[i + 3] == 0 && end[i + 4] == 0 && end[i + 5] == 0 && end[i + 6] == 0) << i;
    // The end stands where the beam stood.
    EXPECT_EQ(std::vector<uint8_t>(end.begin(), end.begin() + 3), std::vector<uint8_t>(frames[2].end() - 12, frames[2].end() - 9));
    EXPECT_EQ(controls[controls.size() - 2], (std::vector<uint8_t>{helios::Stop, 0}));
    EXPECT_EQ(controls.back(), (std::vector<uint8_t>{helios::SetShutter, 0}));
    EXPECT_GE(driver.statusPolls(), 4 * 3);
}

TEST_F(HeliosDriverTest, APulledOutDacEndsTheStreamWithATextAndTheDriverClosesQuietly)
{
    QString error;
    ASSERT_TRUE(driver.open(error));
    ASSERT_TRUE(driver.send(Line(100, 0, 50), 5000, error));
    {
        std::lock_guard g(dac.lock);
        dac.unplugged = true;
    }
    EXPECT_FALSE(driver.send(Line(100, 0, 50), 5000, error));
    EXPECT_TRUE(error.contains("Helios")) << error.toStdString();
    driver.close();
    driver.close();
    EXPECT_FALSE(driver.send(Line(1, 0, 50), 5000, error));
}

TEST_F(HeliosDriverTest, ADacThatNeverHasRoomEndsTheStreamInsteadOfWaitingForever)
{
    dac.busyPolls = 1 << 30;
    dac.busyLeft = 1 << 30;
    QString error;
    ASSERT_TRUE(driver.open(error));
    EXPECT_FALSE(driver.send(Line(100, 0, 50), 5000, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(HeliosDriverTest, ADeviceThatDoesNotAnswerIsNotOpened)
{
    HeliosDriver silent(UsbDeviceId{}, [](QString& e) {
        e = "нет устройства";
        return std::unique_ptr<UsbTransport>();
    });
    QString error;
    EXPECT_FALSE(silent.open(error));
    EXPECT_EQ(error, "нет устройства");
}

} // namespace
