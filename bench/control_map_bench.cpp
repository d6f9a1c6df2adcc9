// A full DMX universe as a lighting desk sends it, 44 times a second: one
// ArtDmx datagram read and handed to the window thread, the fixture profile
// and the user's DMX mappings looking for changed channels; when nothing
// moved (the usual case) and when every channel of the fixture moved (each
// then runs its value command). Beside them a copy of the packet's bytes.
// The share of one core is the time per frame times 44 per second.
#include "document/command_table.h"
#include "live/artnet_packet.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_queue.h"
#include "live/dmx_fixture.h"
#include "live/midi_jack_client.h"
#include "support/jack_server.h"
#include "state/lasting_state.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/show_document.h"
#include <jack/midiport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <sys/resource.h>

namespace {
void SetUpDesk()
{
    ResetLastingState();
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = true;
    fixture.universe = 1;
    fixture.start = 1;
    // Thirty-two channels of the user's own, past the fixture's.
    const char* targets[] = {"beam.posX", "beam.posY", "beam.sizeX", "beam.sizeY"};
    for (int k = 0; k < 32; ++k)
        TheControlMap().add({{ControlSource::Dmx, 1, 100 + k}, *ControlTarget::control(QString::fromLatin1(targets[k % 4]))});
}

void BM_DmxUniverseNothingMoved(benchmark::State& state)
{
    Against(state, "BM_DmxPacketCopy");
    SetUpDesk();
    std::vector<uint8_t> channels(512, 100);
    const auto packet = artnet::BuildDmx(1, channels.data(), 512);
    for (auto _ : state) {
        TheControlInputs().postDmx(*artnet::ParseDmx(packet.data(), packet.size()));
        TheControlInputs().drain();
    }
    state.SetItemsProcessed(state.iterations());
    ResetLastingState();
}
BENCHMARK(BM_DmxUniverseNothingMoved);

void BM_DmxUniverseEveryFixtureChannelMoved(benchmark::State& state)
{
    Against(state, "BM_DmxPacketCopy");
    SetUpDesk();
    std::vector<uint8_t> channels(512, 100);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int c = 4; c < 17; ++c) // the effect channels (not the cue pad, page or blackout)
            channels[size_t(c)] = uint8_t(step * 7 + c);
        const auto packet = artnet::BuildDmx(1, channels.data(), 512);
        TheControlInputs().postDmx(*artnet::ParseDmx(packet.data(), packet.size()));
        TheControlInputs().drain();
    }
    state.SetItemsProcessed(state.iterations());
    ResetLastingState();
}
BENCHMARK(BM_DmxUniverseEveryFixtureChannelMoved);

void BM_DmxPacketCopy(benchmark::State& state)
{
    std::vector<uint8_t> channels(512, 100);
    const auto packet = artnet::BuildDmx(1, channels.data(), 512);
    std::vector<uint8_t> copy(packet.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), packet.data(), packet.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DmxPacketCopy);
} // namespace

// From a DMX packet leaving a sender on this machine to its value in place
// below the window, while the window thread is busy: every 30 ms it works for
// 20 ms without looking at its events (a tick of heavy drawing), and the
// packets come at 1000 a second, 10 000 of them. A packet is in place when
// its own value, or a newer one that coalesced it away, reached the control.
// The busy slice is the floor of this figure: the value waits for the first
// moment the window thread is free, never for a later tick.
namespace {
void BM_DmxPacketToItsControlWhileTheWindowThreadIsBusy(benchmark::State& state)
{
    state.SetLabel("limit: 20 ms busy slice");
    constexpr int Packets = 10000;
    for (auto _ : state) {
        ResetLastingState();
        DmxReceiverSettings settings;
        settings.address = QStringLiteral("127.0.0.1");
        settings.artnetPort = 0;
        settings.sacn = false;
        if (!TheControlInputs().startDmx(settings)) {
            state.SkipWithError("no receiver");
            return;
        }
        TheControlMap().add({{ControlSource::Dmx, 1, 1}, *ControlTarget::control(QStringLiteral("beam.posX"))});
        const int port = TheControlInputs().dmxReceiver().artnetPort();
        std::vector<int64_t> sent(Packets, 0), applied(Packets, -1);
        std::atomic<int> lastSent{-1};
        QElapsedTimer clock;
        clock.start();
        int nextApplied = 0;
        const auto onChanged = [&] {
            const int v = SettingsBlock[Slot::BeamPosX];
            const int last = lastSent.load();
            // The newest packet sent with this value, and every one before it still waiting.
            for (int k = last; k >= nextApplied && k >= 0; --k)
                if ((k & 0xFF) == v) {
                    const int64_t now = clock.nsecsElapsed();
                    for (int j = nextApplied; j <= k; ++j)
                        applied[size_t(j)] = now;
                    nextApplied = k + 1;
                    break;
                }
        };
        const auto connection = QObject::connect(&Document(), &ShowDocument::changed, onChanged);
        QTimer busy;
        busy.setInterval(30);
        QObject::connect(&busy, &QTimer::timeout, [] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (std::chrono::steady_clock::now() < until) {
            }
        });
        busy.start();
        std::thread sender([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(uint16_t(port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::vector<uint8_t> channels(512, 0);
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < Packets; ++k) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * k));
                channels[0] = uint8_t(k & 0xFF);
                const auto packet = artnet::BuildDmx(1, channels.data(), 512);
                sent[size_t(k)] = clock.nsecsElapsed();
                lastSent.store(k);
                ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            }
            ::close(fd);
        });
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (nextApplied >= Packets || clock.elapsed() > 60000)
                loop.quit();
        });
        poll.start();
        loop.exec();
        sender.join();
        busy.stop();
        QObject::disconnect(connection);
        std::vector<double> ms;
        for (int k = 0; k < Packets; ++k)
            if (applied[size_t(k)] >= 0)
                ms.push_back(double(applied[size_t(k)] - sent[size_t(k)]) / 1e6);
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms.empty() ? -1.0 : ms[size_t(q * double(ms.size() - 1))]; };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = at(1.0);
        state.counters["applied"] = double(ms.size());
        state.counters["lost"] = double(Packets - int(ms.size()));
        ResetLastingState();
    }
}
BENCHMARK(BM_DmxPacketToItsControlWhileTheWindowThreadIsBusy)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

// The share of one core a desk's full universe costs at 44 packets a second
// beside the process idle (argument -1), with nothing moving (argument 0) and with every effect channel of the
// fixture moving in each packet (argument 1): the process's CPU time
// (the receiver's thread, the window thread, and the sender's packets too, so
// an upper bound) over the wall time of 5 seconds.
namespace {
double ProcessCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_DmxUniverseAt44HzShareOfACore(benchmark::State& state)
{
    state.SetLabel("limit: 2 % of one core");
    for (auto _ : state) {
        SetUpDesk();
        DmxReceiverSettings settings;
        settings.address = QStringLiteral("127.0.0.1");
        settings.artnetPort = 0;
        settings.sacn = false;
        if (!TheControlInputs().startDmx(settings)) {
            state.SkipWithError("no receiver");
            return;
        }
        const int port = TheControlInputs().dmxReceiver().artnetPort();
        std::atomic<bool> done{false};
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        std::thread sender([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(uint16_t(port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::vector<uint8_t> channels(512, 100);
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < 5 * 44; ++k) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 * k / 44));
                if (state.range(0))
                    for (int c = 4; c < 17; ++c)
                        channels[size_t(c)] = uint8_t(k * 7 + c);
                if (state.range(0) < 0)
                    continue; // the process idle beside the receiver, for its own cost
                const auto packet = artnet::BuildDmx(1, channels.data(), 512);
                ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            }
            ::close(fd);
            done = true;
        });
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done)
                loop.quit();
        });
        poll.start();
        loop.exec();
        sender.join();
        QCoreApplication::processEvents();
        const double share = (ProcessCpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
        state.counters["core_percent"] = share * 100;
        state.counters["frames"] = double(TheControlInputs().dmxFramesTaken());
        ResetLastingState();
    }
}
BENCHMARK(BM_DmxUniverseAt44HzShareOfACore)->Arg(-1)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

// The same way for MIDI: control changes from a JACK client of a private
// server (jackd -d dummy, 256 frames at 48 kHz: a cycle of 5.3 ms) into the
// control client, 1000 a second, 10 000 of them, while the window thread is
// busy 20 ms of every 30. Its floor: the busy slice plus one JACK cycle.
namespace {
struct MidiBenchSender {
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    ControlQueue<uint8_t, 4096> values;
    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<MidiBenchSender*>(arg);
        void* buffer = jack_port_get_buffer(self->out, frames);
        jack_midi_clear_buffer(buffer);
        uint8_t v;
        for (jack_nframes_t t = 0; t < 64 && self->values.pop(v); ++t) {
            const uint8_t message[3] = {0xB0, 7, v};
            jack_midi_event_write(buffer, t, message, 3);
        }
        return 0;
    }
};

void BM_MidiEventToItsControlWhileTheWindowThreadIsBusy(benchmark::State& state)
{
    state.SetLabel("limit: 20 ms busy slice + 5.3 ms JACK cycle");
    constexpr int Events = 10000;
    for (auto _ : state) {
        ResetLastingState();
        JackTestServer server;
        if (!server.running()) {
            state.SkipWithError("no private JACK server");
            return;
        }
        MidiJackClient control(TheControlInputs());
        if (!control.open(QString::fromStdString(server.name()))) {
            state.SkipWithError("the control client did not open");
            return;
        }
        MidiBenchSender sender;
        jack_status_t status{};
        sender.client = jack_client_open("orv-bench-midi", jack_options_t(JackNoStartServer | JackServerName), &status,
                                         server.name().c_str());
        sender.out = jack_port_register(sender.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(sender.client, &MidiBenchSender::process, &sender);
        jack_activate(sender.client);
        jack_connect(sender.client, jack_port_name(sender.out), control.inputPortName().toLocal8Bit().constData());
        ControlTarget target = *ControlTarget::control(QStringLiteral("beam.posX"));
        target.low = 0;
        target.high = 127; // the value itself
        TheControlMap().add({{ControlSource::MidiCc, 1, 7}, target});

        std::vector<int64_t> sent(Events, 0), applied(Events, -1);
        std::atomic<int> lastSent{-1};
        QElapsedTimer clock;
        clock.start();
        int nextApplied = 0;
        const auto connection = QObject::connect(&Document(), &ShowDocument::changed, [&] {
            const int v = SettingsBlock[Slot::BeamPosX];
            for (int k = lastSent.load(); k >= nextApplied && k >= 0; --k)
                if ((k & 0x7F) == v) {
                    const int64_t now = clock.nsecsElapsed();
                    for (int j = nextApplied; j <= k; ++j)
                        applied[size_t(j)] = now;
                    nextApplied = k + 1;
                    break;
                }
        });
        QTimer busy;
        busy.setInterval(30);
        QObject::connect(&busy, &QTimer::timeout, [] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (std::chrono::steady_clock::now() < until) {
            }
        });
        busy.start();
        std::thread feeder([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < Events; ++k) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * k));
                sent[size_t(k)] = clock.nsecsElapsed();
                lastSent.store(k);
                sender.values.push(uint8_t(k & 0x7F));
            }
        });
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (nextApplied >= Events || clock.elapsed() > 60000)
                loop.quit();
        });
        poll.start();
        loop.exec();
        feeder.join();
        busy.stop();
        QObject::disconnect(connection);
        jack_deactivate(sender.client);
        jack_client_close(sender.client);
        control.close();
        std::vector<double> ms;
        for (int k = 0; k < Events; ++k)
            if (applied[size_t(k)] >= 0)
                ms.push_back(double(applied[size_t(k)] - sent[size_t(k)]) / 1e6);
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms.empty() ? -1.0 : ms[size_t(q * double(ms.size() - 1))]; };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = at(1.0);
        state.counters["applied"] = double(ms.size());
        ResetLastingState();
    }
}
BENCHMARK(BM_MidiEventToItsControlWhileTheWindowThreadIsBusy)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
