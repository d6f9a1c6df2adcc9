/*
 * Drives the real laser output window and turns the packets a unit received back into samples and
 * durations. A streaming test calls find, selects a device row and then armWithSquare; what it
 * changes afterwards is judged on chunks decoded from a packet count noted as a mark. The window,
 * the outputs and the frame buffer are program-wide globals, so the frame must be written before
 * arming.
 */
#pragma once
// The laser output window's geometry tests share this: the window shown, IDN
// units on 127.0.0.1 found by address, a lit square armed, and the frame
// chunks each unit received.
#include "core/store.h"
#include "support/app_fixture.h"
#include "support/idn_responder.h"
#include "support/window_parts.h"
#include "ui/windows/laser_output_form.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace laser_output_geometry {

struct Chunk {
    std::vector<DevicePoint> samples;
    uint32_t durationMicros = 0;
};

// The frame chunks of the unit's channel messages from packet `from` on.
inline std::vector<Chunk> Decode(const std::vector<std::vector<uint8_t>>& stream, std::size_t from = 0)
{
    std::vector<Chunk> chunks;
    for (std::size_t i = from; i < stream.size(); ++i) {
        const std::vector<uint8_t>& p = stream[i];
        if (p.size() < 12 || p[0] != idn::ChannelMessage)
            continue;
        std::size_t at = 12;
        // A whole frame or a first fragment opens a chunk, and a sequel only adds samples to the
        // last one. When `from` falls between two fragments, the leading sequels have no chunk to
        // join and are dropped.
        if (p[7] == idn::ChunkFrame || p[7] == idn::ChunkFrameFirstFragment) {
            at += (p[6] & 0x40) ? idn::ConfigBytes : 0;
            if (p.size() < at + 4)
                continue;
            // The header's first byte is skipped and the next three hold the duration, high byte
            // first: 01 86 A0 gives 100000 µs.
            chunks.push_back({{}, uint32_t(p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3])});
            at += 4;
        } else if (p[7] != idn::ChunkFrameSequelFragment || chunks.empty())
            continue;
        for (; at + idn::SampleBytes <= p.size(); at += idn::SampleBytes)
            chunks.back().samples.push_back(DevicePoint{int16_t(p[at] << 8 | p[at + 1]),
                                                        int16_t(p[at + 2] << 8 | p[at + 3]), p[at + 4], p[at + 5],
                                                        p[at + 6]});
    }
    return chunks;
}

class LaserOutputGeometryTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Part<QTimer>(form, "TimerEffects")->stop();
        win()->show();
        win()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win()));
    }
    TLaserOutputForm* win() const { return LaserOutputForm; }
    LaserOutputs& outputs() const { return *ProgramOutputs; }
    template <class T = QWidget> T* control(const char* name) const
    {
        return FindControl<T>(LaserOutputForm, QString::fromLatin1(name));
    }
    void find(const std::vector<const IdnResponder*>& units)
    {
        control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
        for (const IdnResponder* unit : units) {
            control<QLineEdit>("EditAddress")->setText(QString::fromStdString(unit->addressText()));
            control<TSpeedButton>("SpeedButtonAddAddress")->click();
        }
        // Set before the click, because the list is counted as soon as click() returns.
        outputs().scanWaitMs = 150;
        control<TSpeedButton>("SpeedButtonScan")->click();
        ASSERT_EQ(control<QListWidget>("ListBoxDevices")->count(), int(units.size()));
    }
    // A lit square at 90 % of the picture as the output frame, then the main output armed.
    void armWithSquare(const IdnResponder& unit)
    {
        // 0.9 of the full scale 1000000000, which is about 29490 of the unit's 32767.
        const int32_t e = 900000000;
        const int32_t corners[5][2] = {{-e, -e}, {e, -e}, {e, e}, {-e, e}, {-e, -e}};
        for (int j = 0; j < 5; ++j) {
            UsbBuffer[2 * j] = corners[j][0];
            UsbBuffer[2 * j + 1] = corners[j][1];
            UsbAttr[j] = 0;
        }
        // The slot holds the last point's index, 4 for five points; the fifth repeats the first to
        // close the square.
        UsbBuffer[LengSlot] = 4;
        control<TCheckBox>("CheckBoxArm")->click();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(outputs().stage().armed());
        ASSERT_TRUE(unit.waitFor([&] { return Decode(unit.stream()).size() > 3; }));
    }
    // Replaces the text without pressing Enter, so a test can look at the state between typing and
    // committing.
    static void Type(QLineEdit* e, const QString& text)
    {
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClicks(e, text, Qt::NoModifier, 10);
    }
    static void WaitChunks(const IdnResponder& unit, std::size_t mark, std::size_t n)
    {
        ASSERT_TRUE(unit.waitFor([&] { return Decode(unit.stream(), mark).size() >= n; }));
    }
};

} // namespace laser_output_geometry
