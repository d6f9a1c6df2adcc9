// The time from an outside control message to its change leaving in the
// laser stream, end to end through the real windows, for OSC, MIDI and DMX:
// the message turns the cue grid's blackout on and off; the effects tick
// applies it; the output stage streams IDN to a receiver on 127.0.0.1, which
// notes when its points go dark or lit again. Meanwhile the window's thread is
// kept busy drawing the film strip's worst case between the ticks.
//   orv-live-latency osc|midi|dmx [messages, default 10000] [points a second, default 30000] [idle] [effect]
// (idle: without the busy load; effect: the beam's position moves the picture
// left and right instead of the blackout, a change the engine makes at its tick)
// OSC: oscsend's library sends "/orv/output/blackout" to the cue grid window's
// server. MIDI: a JACK client of a private server (jackd -d dummy, 256 frames
// at 48 kHz) plays notes mapped to "cue.blackout" into the control client; a
// message counts from the cycle it is written in. DMX: ArtDmx datagrams to the
// receiver on a private loopback port, two channels mapped to "cue.blackout".
// Besides the end-to-end figure it prints where the time goes: from the message
// to the tick that applied it, from there to the stream, the ticks' own
// spacing and the length of one redraw of the busy load.
//   orv-live-latency cost [seconds, default 10]
// The share of one core that 1000 OSC messages a second and a full DMX
// universe at 44 Hz cost together, against the same windows streaming the
// same frame with no messages: with their values repeating (the cost of
// taking them), and with every value moving (the window and the output then
// follow each change too); the sending threads' own time is left out.
// Everything stays on this machine: loopback addresses and a private JACK server.
#include "core/app_settings.h"
#include "core/store.h"
#include "document/show_document.h"
#include "live/artnet_packet.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_queue.h"
#include "live/cue_grid.h"
#include "live/osc_server.h"
#include "support/idn_responder.h"
#include "support/jack_server.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"
#include "ui/views/film_strip.h"
#include "ui/windows/cue_grid_form.h"
#include "ui/windows/laser_output_form.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <lo/lo.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One frame: a circle of 100 lit points.
void MakeFrame()
{
    int32_t* f = Kadr(0);
    PointAttr* a = KadrAttr(0);
    for (int j = 0; j < 100; ++j) {
        const double t = 2 * M_PI * j / 99;
        f[2 * j] = int32_t(std::cos(t) * 1e9);
        f[2 * j + 1] = int32_t(std::sin(t) * 1e9);
        a[j] = EncodeAttr(PointColour{255, 255, 255, false});
    }
    f[LengSlot] = 99;
    LastKadr = 0;
    CurrentKadr = 0;
    TapeToMade(0);
}

// The strip's worst case, as orv-stream-check draws it.
class StripLoad {
public:
    StripLoad() : image_(Cinema::Width, Cinema::Height, QImage::Format_RGB32)
    {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> any(-71, 71);
        for (auto& cell : cells_)
            for (auto& p : cell)
                p = QPoint(any(rng), any(rng));
    }
    void redraw()
    {
        QPainter painter(&image_);
        painter.fillRect(image_.rect(), Qt::black);
        painter.setPen(QColor(0, 255, 0));
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            painter.save();
            painter.translate(Cinema::OriginX + Cinema::Pitch * int(i), Cinema::OriginY);
            painter.drawPolyline(cells_[i].data(), int(cells_[i].size()));
            painter.restore();
        }
    }

private:
    QImage image_;
    std::array<std::array<QPoint, FramePointCount>, Cinema::Cells> cells_;
};

// Whether a frame packet's points are all dark; nothing for other packets.
std::optional<bool> Dark(const std::vector<uint8_t>& p)
{
    if (p.size() < 8 || (p[7] != idn::ChunkFrame && p[7] != idn::ChunkFrameFirstFragment))
        return std::nullopt;
    const std::size_t first = idn::PacketHeaderBytes + idn::ChannelHeaderBytes
        + ((p[6] & 0x40) ? idn::ConfigBytes : 0) + idn::ChunkHeaderBytes;
    if (p.size() < first + idn::SampleBytes)
        return std::nullopt;
    for (std::size_t at = first; at + idn::SampleBytes <= p.size(); at += idn::SampleBytes)
        if (p[at + 4] || p[at + 5] || p[at + 6])
            return false;
    return true;
}

// Whether a frame packet's lit points stand right of the centre: the middle
// of their extent in X (a packet may hold only part of the circle, which
// still spans it from side to side); nothing for other packets or one with
// none lit.
std::optional<bool> Right(const std::vector<uint8_t>& p)
{
    if (p.size() < 8 || (p[7] != idn::ChunkFrame && p[7] != idn::ChunkFrameFirstFragment))
        return std::nullopt;
    const std::size_t first = idn::PacketHeaderBytes + idn::ChannelHeaderBytes
        + ((p[6] & 0x40) ? idn::ConfigBytes : 0) + idn::ChunkHeaderBytes;
    int lo = INT16_MAX, hi = INT16_MIN;
    for (std::size_t at = first; at + idn::SampleBytes <= p.size(); at += idn::SampleBytes)
        if (p[at + 4] || p[at + 5] || p[at + 6]) {
            const int x = int16_t(uint16_t(p[at] << 8 | p[at + 1]));
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    if (lo > hi)
        return std::nullopt;
    return lo + hi > 0;
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

void PrintSpread(const char* what, const std::vector<double>& v)
{
    std::printf("  %-44s median %5.1f ms, p99 %5.1f ms, max %5.1f ms\n", what, Percentile(v, 0.5), Percentile(v, 0.99),
                v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
}

double ThreadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A UDP socket sending to one loopback port.
class LoopbackSender {
public:
    explicit LoopbackSender(int port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(uint16_t(port));
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~LoopbackSender() { ::close(fd_); }
    void send(const std::vector<uint8_t>& bytes) const
    {
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }

private:
    int fd_;
    sockaddr_in to_{};
};

// A JACK MIDI sender: what is pushed goes out in the next cycle, and the
// moment of that cycle is kept.
struct MidiSender {
    using Message = std::array<uint8_t, 3>;
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    ControlQueue<Message, 256> messages;
    std::atomic<int64_t> writtenAtNs{0};
    std::atomic<uint64_t> written{0};
    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<MidiSender*>(arg);
        void* buffer = jack_port_get_buffer(self->out, frames);
        jack_midi_clear_buffer(buffer);
        Message m;
        jack_nframes_t t = 0;
        bool any = false;
        while (t < frames && self->messages.pop(m)) {
            jack_midi_event_write(buffer, t++, m.data(), 3);
            any = true;
        }
        if (any) {
            self->writtenAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
            self->written.fetch_add(1);
        }
        return 0;
    }
};

// The laser output window streams to an IDN receiver on loopback; the
// receiver notes each change between dark and lit.
struct StreamWatch {
    IdnResponder unit{"Latency receiver"};
    std::mutex mutex;
    std::condition_variable seen;
    // What the packets show: all dark (the blackout), or the picture right of
    // the centre (the beam's position).
    std::function<std::optional<bool>(const std::vector<uint8_t>&)> side = Dark;
    bool dark = false; // the side the packets show now
    Clock::time_point changedAt;
    uint64_t changes = 0;
    uint64_t packets = 0; // frame packets
    Clock::time_point lastPacketAt;
    std::vector<double> packetSpacing;

    bool start(int rate)
    {
        packetSpacing.reserve(1 << 22);
        unit.onStreamPacket = [this](const std::vector<uint8_t>& p) {
            const std::optional<bool> d = side(p);
            if (!d)
                return;
            std::lock_guard lock(mutex);
            const Clock::time_point now = Clock::now();
            if (packets > 0 && packetSpacing.size() < packetSpacing.capacity())
                packetSpacing.push_back(Ms(now - lastPacketAt));
            lastPacketAt = now;
            ++packets;
            if (*d != dark) {
                dark = *d;
                changedAt = Clock::now();
                ++changes;
                seen.notify_all();
            }
        };
        TLaserOutputForm* out = LaserOutputForm;
        out->CheckBoxBroadcast->setChecked(false); // loopback only
        out->EditAddress->setText(QString::fromStdString(unit.addressText()));
        out->SpeedButtonAddAddress->click();
        out->SpeedButtonScan->click();
        if (out->ListBoxDevices->count() != 1)
            return false;
        out->ListBoxDevices->setCurrentRow(0);
        out->SpinEditPointRate->setValue(rate);
        out->CheckBoxArm->click();
        return true;
    }
    void stop() { LaserOutputForm->CheckBoxArm->click(); } // disarm: blanked points, the close
};

bool StartOsc()
{
    CueGridForm->findChild<QLineEdit*>(QStringLiteral("EditOscAddress"))->setText(QStringLiteral("127.0.0.1"));
    auto* port = CueGridForm->findChild<QSpinBox*>(QStringLiteral("SpinEditOscPort"));
    for (int p = 47700; p < 47800 && !Osc().running(); ++p) {
        port->setValue(p);
        CueGridForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxOscOn"))->setChecked(true);
        CueGridForm->applyOsc();
    }
    return Osc().running();
}

bool StartDmx()
{
    DmxReceiverSettings settings;
    settings.address = QStringLiteral("127.0.0.1");
    settings.artnetPort = 0; // a private port
    settings.sacn = false;
    return TheControlInputs().startDmx(settings);
}

// Where the time goes: when the change was applied (the blackout, or the
// beam's command), when it was handed over, and when each tick ran.
struct TickWatch {
    std::vector<Clock::time_point> ticks;
    Clock::time_point appliedAt, handedOverAt;
    bool waitingHandOver = false;
    std::atomic<uint64_t> applied{0};
    QMetaObject::Connection tickConnection, blackoutConnection;
    std::mutex* guard = nullptr; // the stream watch's: the sender reads these under it
    void start(std::mutex& streamMutex, bool effect)
    {
        guard = &streamMutex;
        ticks.reserve(1 << 16);
        auto* timer = BaseForm->findChild<QTimer*>(QStringLiteral("TimerEffects"));
        // Connected after the window's own tick: it runs when the frame was handed over.
        tickConnection = QObject::connect(timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            std::lock_guard lock(*guard);
            if (ticks.size() < ticks.capacity())
                ticks.push_back(now);
            if (waitingHandOver) {
                handedOverAt = now;
                waitingHandOver = false;
            }
        });
        const auto onApplied = [this] {
            std::lock_guard lock(*guard);
            appliedAt = Clock::now();
            waitingHandOver = true;
            this->applied.fetch_add(1);
        };
        if (effect)
            blackoutConnection = QObject::connect(&Document(), &ShowDocument::changed, onApplied);
        else
            blackoutConnection = QObject::connect(&Cues(), &CueGrid::blackoutChanged, onApplied);
    }
    void stop()
    {
        QObject::disconnect(tickConnection);
        QObject::disconnect(blackoutConnection);
    }
};

int Latency(const QString& mode, int messages, int rate, bool idle, bool effect)
{
    StreamWatch stream;
    if (effect)
        stream.side = Right;
    if (!stream.start(rate)) {
        std::fprintf(stderr, "orv-live-latency: the receiver was not found\n");
        return 1;
    }
    std::function<void(bool dark)> send;
    std::function<Clock::time_point(Clock::time_point)> sentAt = [](Clock::time_point t) { return t; };
    lo_address osc = nullptr;
    std::unique_ptr<LoopbackSender> dmx;
    std::unique_ptr<JackTestServer> jack;
    MidiSender midi;
    if (mode == QLatin1String("osc")) {
        if (!StartOsc()) {
            std::fprintf(stderr, "orv-live-latency: no free port for OSC\n");
            return 1;
        }
        osc = lo_address_new("127.0.0.1", QByteArray::number(Osc().port()).constData());
        if (effect)
            send = [osc](bool right) { lo_send(osc, "/orv/effect/beam.posX", "i", right ? 230 : 25); };
        else
            send = [osc](bool dark) { lo_send(osc, "/orv/output/blackout", "i", dark ? 1 : 0); };
    } else if (mode == QLatin1String("dmx")) {
        if (!StartDmx()) {
            std::fprintf(stderr, "orv-live-latency: the DMX receiver did not start\n");
            return 1;
        }
        dmx = std::make_unique<LoopbackSender>(TheControlInputs().dmxReceiver().artnetPort());
        if (effect) {
            TheControlMap().add({{ControlSource::Dmx, 1, 100}, *ControlTarget::control(QStringLiteral("beam.posX"))});
            send = [&dmx](bool right) {
                std::vector<uint8_t> channels(512, 0);
                channels[99] = right ? 230 : 25;
                dmx->send(artnet::BuildDmx(1, channels.data(), 512));
            };
        } else {
            TheControlMap().add({{ControlSource::Dmx, 1, 100}, ControlTarget::command(QStringLiteral("cue.blackout"), {1})});
            TheControlMap().add({{ControlSource::Dmx, 1, 101}, ControlTarget::command(QStringLiteral("cue.blackout"), {0})});
            send = [&dmx](bool dark) {
                std::vector<uint8_t> channels(512, 0);
                channels[99] = dark ? 255 : 0;
                channels[100] = dark ? 0 : 255;
                dmx->send(artnet::BuildDmx(1, channels.data(), 512));
            };
        }
    } else {
        jack = std::make_unique<JackTestServer>();
        QString why;
        if (!jack->running() || !TheControlInputs().openMidi(QString::fromStdString(jack->name()), &why)) {
            std::fprintf(stderr, "orv-live-latency: no private JACK server or control client: %s\n", qPrintable(why));
            return 1;
        }
        jack_status_t status{};
        midi.client = jack_client_open("orv-latency-midi", jack_options_t(JackNoStartServer | JackServerName), &status,
                                       jack->name().c_str());
        if (!midi.client) {
            std::fprintf(stderr, "orv-live-latency: the MIDI sender did not open\n");
            return 1;
        }
        midi.out = jack_port_register(midi.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(midi.client, &MidiSender::process, &midi);
        jack_activate(midi.client);
        jack_connect(midi.client, jack_port_name(midi.out), "orv-control:control_in");
        if (effect) {
            ControlTarget posX = *ControlTarget::control(QStringLiteral("beam.posX"));
            posX.low = 0;
            posX.high = 255;
            TheControlMap().add({{ControlSource::MidiCc, 1, 7}, posX});
            send = [&midi](bool right) { midi.messages.push({0xB0, 7, uint8_t(right ? 115 : 12)}); };
        } else {
            TheControlMap().add({{ControlSource::MidiNote, 1, 60}, ControlTarget::command(QStringLiteral("cue.blackout"), {1})});
            TheControlMap().add({{ControlSource::MidiNote, 1, 61}, ControlTarget::command(QStringLiteral("cue.blackout"), {0})});
            send = [&midi](bool dark) {
                const uint8_t note = dark ? 60 : 61;
                midi.messages.push({0x90, note, 127});
                midi.messages.push({0x80, note, 0});
            };
        }
        // A message counts from the cycle that writes it (it waits for that cycle in the sender).
        sentAt = [&midi](Clock::time_point pushed) {
            for (int k = 0; k < 2000 && midi.written.load() == 0; ++k)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            const Clock::time_point written{std::chrono::nanoseconds(midi.writtenAtNs.load())};
            return written > pushed ? written : pushed;
        };
    }

    StripLoad load;
    int redraws = 0;
    std::vector<double> redrawTimes;
    redrawTimes.reserve(1 << 20);
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        const Clock::time_point from = Clock::now();
        load.redraw();
        ++redraws;
        if (redrawTimes.size() < redrawTimes.capacity())
            redrawTimes.push_back(Ms(Clock::now() - from));
    });
    if (!idle)
        busy.start(0);
    TickWatch ticks;
    ticks.start(stream.mutex, effect);

    std::vector<double> latencies, toApplied, appliedToStream, toHandOver, handOverToStream;
    int lost = 0;
    std::thread sender([&] {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> pause(0, 30000); // a whole tick: every phase
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the stream runs
        for (int i = 0; i < messages; ++i) {
            const bool wantDark = i % 2 == 0;
            std::unique_lock lock(stream.mutex);
            const uint64_t before = stream.changes;
            lock.unlock();
            const uint64_t appliedBefore = ticks.applied.load();
            midi.written = 0;
            const Clock::time_point pushed = Clock::now();
            send(wantDark);
            const Clock::time_point sent = sentAt(pushed);
            lock.lock();
            if (stream.seen.wait_for(lock, std::chrono::seconds(1),
                                     [&] { return stream.changes > before && stream.dark == wantDark; })) {
                latencies.push_back(Ms(stream.changedAt - sent));
                if (ticks.applied.load() > appliedBefore) {
                    toApplied.push_back(Ms(ticks.appliedAt - sent));
                    appliedToStream.push_back(Ms(stream.changedAt - ticks.appliedAt));
                    if (ticks.handedOverAt > ticks.appliedAt) {
                        toHandOver.push_back(Ms(ticks.handedOverAt - ticks.appliedAt));
                        handOverToStream.push_back(Ms(stream.changedAt - ticks.handedOverAt));
                    }
                }
            } else {
                ++lost;
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(pause(rng))); // any phase of the tick
        }
        QMetaObject::invokeMethod(qApp, [] { qApp->quit(); }, Qt::QueuedConnection);
    });
    qApp->exec();
    sender.join();
    busy.stop();
    ticks.stop();
    stream.stop();
    if (osc)
        lo_address_free(osc);
    if (midi.client) {
        jack_deactivate(midi.client);
        jack_client_close(midi.client);
    }

    std::vector<double> spacing;
    for (std::size_t k = 1; k < ticks.ticks.size(); ++k)
        spacing.push_back(Ms(ticks.ticks[k] - ticks.ticks[k - 1]));
    std::printf("%s: %d %s, %d points a second, window thread %s (%d strip redraws)\n", qPrintable(mode.toUpper()),
                messages, effect ? "beam position changes left and right" : "blackout messages on and off", rate,
                idle ? "idle" : "busy", redraws);
    std::printf("message to the change in the laser stream: median %.1f ms, p99 %.1f ms, max %.1f ms; no change within 1 s: %d\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), lost);
    std::printf("where the time goes:\n");
    PrintSpread("message to the moment it was applied", toApplied);
    PrintSpread("applied to the change in the stream", appliedToStream);
    PrintSpread("  applied to the end of the tick at or after it", toHandOver);
    PrintSpread("  the end of that tick to the change in the stream", handOverToStream);
    PrintSpread("spacing of the effects ticks (30 ms asked)", spacing);
    PrintSpread("spacing of the stream's frame packets (a chunk)", stream.packetSpacing);
    if (!idle)
        PrintSpread("one strip redraw (the busy slice)", redrawTimes);
    if (mode == QLatin1String("osc")) {
        const OscCounters c = Osc().counters();
        std::printf("OSC: %llu messages, %llu bad, %llu refused\n", (unsigned long long)c.messages,
                    (unsigned long long)c.bad, (unsigned long long)c.refused);
    }
    return lost == 0 && Percentile(latencies, 0.99) <= 40 ? 0 : 1;
}

// The CPU time of the whole process over `seconds`, while `work` runs on
// threads of its own (their own CPU time left out).
double CoreShare(int seconds, const std::function<double(std::atomic<bool>& stop)>& work)
{
    std::atomic<bool> stop{false};
    std::atomic<double> senderCpu{0};
    const double before = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
        senderCpu = work(stop);
        QMetaObject::invokeMethod(qApp, [] { qApp->quit(); }, Qt::QueuedConnection);
    });
    QTimer::singleShot(seconds * 1000, [&] { stop = true; });
    qApp->exec();
    worker.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return (ProcessCpuSeconds() - before - senderCpu) / wall;
}

int Cost(int seconds)
{
    StreamWatch stream;
    if (!stream.start(30000) || !StartOsc() || !StartDmx()) {
        std::fprintf(stderr, "orv-live-latency: the receiver, OSC or DMX did not start\n");
        return 1;
    }
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = true;
    fixture.universe = 1;
    fixture.start = 1;
    const int dmxPort = TheControlInputs().dmxReceiver().artnetPort();
    const int oscPort = Osc().port();

    const double idle = CoreShare(seconds, [](std::atomic<bool>& stop) {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ThreadCpuSeconds();
    });
    // The desk and the control surface together; moving: every fixture effect
    // channel and every OSC value changes each time (else they repeat, as a
    // desk's universe and a held fader do).
    std::atomic<uint64_t> oscSent{0}, dmxSent{0};
    const auto load = [&](bool moving) {
        oscSent = 0;
        dmxSent = 0;
        return CoreShare(seconds, [&, moving](std::atomic<bool>& stop) {
            double cpu = 0;
            std::thread desk([&] {
                LoopbackSender to(dmxPort);
                std::vector<uint8_t> channels(512, 100);
                channels[0] = 255; // the master at 100 %
                const Clock::time_point start = Clock::now();
                for (int k = 0; !stop; ++k) {
                    std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * k / 44));
                    if (moving)
                        for (int c = 4; c < 17; ++c) // every effect channel of the fixture moves
                            channels[size_t(c)] = uint8_t(k * 7 + c);
                    to.send(artnet::BuildDmx(1, channels.data(), 512));
                    ++dmxSent;
                }
                cpu += ThreadCpuSeconds();
            });
            lo_address to = lo_address_new("127.0.0.1", QByteArray::number(oscPort).constData());
            const char* paths[] = {"/orv/effect/effects.rotate.speed", "/orv/effect/beam.posX", "/orv/output/master"};
            const Clock::time_point start = Clock::now();
            for (int k = 0; !stop; ++k) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(1000LL * k));
                lo_send(to, paths[k % 3], "i", moving ? 40 + k % 50 : 60);
                ++oscSent;
            }
            lo_address_free(to);
            desk.join();
            return cpu + ThreadCpuSeconds();
        });
    };
    const double steady = load(false);
    const double steadyOsc = double(oscSent) / seconds, steadyDmx = double(dmxSent) / seconds;
    const double moving = load(true);
    stream.stop();
    const OscCounters c = Osc().counters();
    std::printf("%d s each: windows up, the effects tick running, the output streaming one frame at 30000 points a second;\n"
                "the sending threads' own time left out\n",
                seconds);
    std::printf("without messages:                          %5.2f %% of a core\n", idle * 100);
    std::printf("%.0f OSC messages/s and a DMX universe %.1f times/s, values repeating: %5.2f %% of a core, "
                "their cost %.2f %% (limit 2 %%)\n",
                steadyOsc, steadyDmx, steady * 100, (steady - idle) * 100);
    std::printf("%.0f OSC messages/s and a DMX universe %.1f times/s, every value moving (the window following each "
                "change): %5.2f %% of a core, their cost %.2f %%\n",
                double(oscSent) / seconds, double(dmxSent) / seconds, moving * 100, (moving - idle) * 100);
    std::printf("OSC taken %llu, bad %llu; DMX frames taken %lld\n", (unsigned long long)c.messages,
                (unsigned long long)c.bad, (long long)TheControlInputs().dmxFramesTaken());
    return steady - idle <= 0.02 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode != QLatin1String("osc") && mode != QLatin1String("midi") && mode != QLatin1String("dmx")
        && mode != QLatin1String("cost")) {
        std::fprintf(stderr, "usage: orv-live-latency osc|midi|dmx [messages] [points a second] [idle] [effect]\n"
                             "       orv-live-latency cost [seconds]\n");
        return 2;
    }
    QTemporaryDir settingsDir;
    SetAppSettingsFile(settingsDir.filePath(QStringLiteral("orv-animator.ini")));
    CreateAppWindows();
    MakeFrame();
    int code = 0;
    if (mode == QLatin1String("cost")) {
        code = Cost(argc > 2 ? std::clamp(atoi(argv[2]), 1, 600) : 10);
    } else {
        // Numbers in order (messages, points a second), and the words idle and effect anywhere.
        int numbers[2] = {10000, 30000}, given = 0;
        bool idle = false, effect = false;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "idle") == 0)
                idle = true;
            else if (std::strcmp(argv[i], "effect") == 0)
                effect = true;
            else if (given < 2)
                numbers[given++] = atoi(argv[i]);
        }
        code = Latency(mode, std::max(2, numbers[0]), std::clamp(numbers[1], 1000, 100000), idle, effect);
    }
    TheControlInputs().reset();
    DestroyAppWindows();
    SetAppSettingsFile(QString());
    return code;
}
