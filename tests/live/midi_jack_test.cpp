// MIDI through a private JACK server (jackd -d dummy): a small sender client
// plays notes and control changes into the control client; the control map
// applies them on the window thread; a lit pad's note comes back out.
#include "live_fixture.h"

#include "support/jack_server.h"

#include "document/control_bindings.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_queue.h"
#include "live/midi_jack_client.h"
#include "live/midi_message.h"

#include <QTest>

#include <jack/midiport.h>

#include <array>
#include <mutex>

namespace {
// A JACK client with a MIDI output that sends what the test queues, and a MIDI
// input that keeps what arrives.
class MidiSender {
public:
    explicit MidiSender(const std::string& server)
    {
        jack_status_t status{};
        client_ = jack_client_open("orv-test-midi", jack_options_t(JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (!client_)
            return;
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &MidiSender::process, this);
        jack_activate(client_);
    }
    ~MidiSender()
    {
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    bool ok() const { return client_ && out_ && in_; }
    std::string outName() const { return jack_port_name(out_); }
    std::string inName() const { return jack_port_name(in_); }
    jack_client_t* client() const { return client_; }
    void send(uint8_t a, uint8_t b, uint8_t c) { toSend_.push({a, b, c}); }
    std::vector<std::array<uint8_t, 3>> received()
    {
        std::vector<std::array<uint8_t, 3>> out;
        std::array<uint8_t, 3> m;
        while (got_.pop(m))
            out.push_back(m);
        return out;
    }

private:
    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<MidiSender*>(arg);
        void* out = jack_port_get_buffer(self->out_, frames);
        jack_midi_clear_buffer(out);
        std::array<uint8_t, 3> m;
        for (jack_nframes_t t = 0; t < 8 && self->toSend_.pop(m); ++t)
            jack_midi_event_write(out, t, m.data(), 3);
        void* in = jack_port_get_buffer(self->in_, frames);
        for (uint32_t k = 0, n = jack_midi_get_event_count(in); k < n; ++k) {
            jack_midi_event_t e;
            if (jack_midi_event_get(&e, in, k) == 0 && e.size == 3)
                self->got_.push({e.buffer[0], e.buffer[1], e.buffer[2]});
        }
        return 0;
    }
    jack_client_t* client_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_port_t* in_ = nullptr;
    ControlQueue<std::array<uint8_t, 3>, 256> toSend_, got_;
};

TEST(MidiMessages, OnlyNotesAndControlChangesAreRead)
{
    struct Case {
        std::vector<uint8_t> bytes;
        std::optional<ControlEvent> event;
    } cases[] = {
        {{0x90, 36, 100}, ControlEvent{{ControlSource::MidiNote, 1, 36}, 100}},
        {{0x9F, 127, 0}, ControlEvent{{ControlSource::MidiNote, 16, 127}, 0}}, // velocity 0: released
        {{0x83, 36, 64}, ControlEvent{{ControlSource::MidiNote, 4, 36}, 0}},
        {{0xB0, 7, 127}, ControlEvent{{ControlSource::MidiCc, 1, 7}, 127}},
        {{0xE0, 0, 64}, std::nullopt},   // pitch bend
        {{0xF8}, std::nullopt},          // clock
        {{0x90, 36}, std::nullopt},      // cut short
        {{0x90, 0x80, 1}, std::nullopt}, // a data byte with its high bit
        {{0x24, 100, 0}, std::nullopt},  // running status
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto e = ParseMidi(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(e.has_value(), c.event.has_value()) << int(c.bytes.empty() ? 0 : c.bytes[0]);
        if (e) {
            EXPECT_EQ(e->input, c.event->input);
            EXPECT_EQ(e->value, c.event->value);
        }
    }
}

TEST_F(LiveTest, JackMidiNotesAndControlChangesDriveTheMapAndLitPadsAreSentBack)
{
    JackTestServer server;
    if (!server.running())
        GTEST_SKIP() << "no private JACK server: " << server.log();
    MidiJackClient control(TheControlInputs());
    QString why;
    ASSERT_TRUE(control.open(QString::fromStdString(server.name()), QStringLiteral("orv-control"), &why))
        << why.toStdString();
    MidiSender sender(server.name());
    ASSERT_TRUE(sender.ok());
    ASSERT_EQ(jack_connect(sender.client(), sender.outName().c_str(), control.inputPortName().toLocal8Bit().constData()), 0);
    ASSERT_EQ(jack_connect(sender.client(), control.outputPortName().toLocal8Bit().constData(), sender.inName().c_str()), 0);

    ControlMap& map = TheControlMap();
    map.add({{ControlSource::MidiNote, 1, 36}, ControlTarget::cuePad(0, 2)});
    map.add({{ControlSource::MidiCc, 2, 74}, *ControlTarget::control(QStringLiteral("beam.rotate"))});

    sender.send(0x90, 36, 120); // note on, channel 1
    sender.send(0xB1, 74, 127); // control change, channel 2
    sender.send(0xF8, 0, 0);    // a clock tick: not for the map
    sender.send(0x80, 36, 0);   // note off
    ASSERT_TRUE(QTest::qWaitFor([] { return RecordedCalls().size() >= 2; }, 5000));
    EXPECT_EQ(RecordedCalls()[0].id, QStringLiteral("cue.fire"));
    EXPECT_EQ(RecordedCalls()[0].args, (QVariantList{1, 3, 120})); // the grid counts from 1
    EXPECT_EQ(RecordedCalls()[1].id, QStringLiteral("cue.release"));
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), ControlBindings()[size_t(BindingOfCommand(QStringLiteral("beam.rotate")))].max);
    EXPECT_EQ(control.events(), 3);

    // Learning through JACK: the next control moved is mapped.
    map.learn(ControlTarget::cuePad(1, 1));
    sender.send(0x99, 40, 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map.learning(); }, 5000));
    EXPECT_EQ(map.find({ControlSource::MidiNote, 10, 40}), 2);

    // Feedback: the pad lit, then dark, on the note mapped to it.
    TheControlInputs().padLit(1, 3, true); // the grid's page 1, pad 3: the map's cuePad(0, 2)
    TheControlInputs().padLit(1, 3, false);
    std::vector<std::array<uint8_t, 3>> got;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& m : sender.received())
            got.push_back(m);
        return got.size() >= 2;
    }, 5000));
    EXPECT_EQ(got[0], (std::array<uint8_t, 3>{0x90, 36, 127}));
    EXPECT_EQ(got[1], (std::array<uint8_t, 3>{0x90, 36, 0}));
    control.close();
}
} // namespace
