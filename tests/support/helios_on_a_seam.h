#pragma once
// A Helios DAC behind the USB seam: it answers the control messages as the
// maker's SDK describes the device (firmware version, name, status) and
// records every transfer, so a test can read the bytes the driver sent.
// Only for what real libusb cannot show without hardware.
#include "devices/helios_protocol.h"
#include "devices/usb_transport.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct UsbTransfer {
    enum Kind { BulkOut, InterruptOut } kind;
    uint8_t endpoint;
    std::vector<uint8_t> bytes;
};

class HeliosOnASeam final : public UsbTransport {
public:
    struct State {
        std::mutex lock;
        std::vector<UsbTransfer> sent;
        std::deque<std::vector<uint8_t>> replies;
        int busyPolls = 0;      // status replies "no room" before each "room"
        int busyLeft = 0;
        bool unplugged = false; // every transfer fails as a pulled-out device's do
        uint32_t firmware = 6;
        std::string name = "Helios 7";
    };
    explicit HeliosOnASeam(State& s) : s_(s) {}

    int bulkOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned) override
    {
        std::lock_guard g(s_.lock);
        if (s_.unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
        s_.sent.push_back({UsbTransfer::BulkOut, endpoint, {bytes.begin(), bytes.end()}});
        return 0;
    }
    int bulkIn(uint8_t, std::span<uint8_t>, int& received, unsigned) override
    {
        received = 0;
        return LIBUSB_ERROR_TIMEOUT;
    }
    int interruptOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned) override
    {
        std::lock_guard g(s_.lock);
        if (s_.unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
        s_.sent.push_back({UsbTransfer::InterruptOut, endpoint, {bytes.begin(), bytes.end()}});
        std::vector<uint8_t> reply(helios::ReplyBytes, 0);
        reply[0] = uint8_t(bytes[0] | 0x80);
        switch (bytes[0]) {
        case helios::GetStatus:
            if (s_.busyLeft > 0) {
                --s_.busyLeft;
                reply[1] = 0;
            } else {
                s_.busyLeft = s_.busyPolls;
                reply[1] = 1;
            }
            break;
        case helios::GetFirmwareVersion:
            std::memcpy(&reply[1], &s_.firmware, 4);
            break;
        case helios::GetName:
            std::copy_n(s_.name.begin(), std::min<std::size_t>(s_.name.size(), 30), reply.begin() + 1);
            break;
        default:
            return 0; // no reply
        }
        s_.replies.push_back(std::move(reply));
        return 0;
    }
    int interruptIn(uint8_t, std::span<uint8_t> into, int& received, unsigned) override
    {
        std::lock_guard g(s_.lock);
        received = 0;
        if (s_.unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
        if (s_.replies.empty())
            return LIBUSB_ERROR_TIMEOUT;
        const auto& r = s_.replies.front();
        received = int(std::min(into.size(), r.size()));
        std::copy_n(r.begin(), received, into.begin());
        s_.replies.pop_front();
        return 0;
    }

private:
    State& s_;
};
