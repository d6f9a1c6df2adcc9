#pragma once
// A private JACK server for the tests: `jackd -S -n NAME -d dummy -r 48000` with
// five playback ports and no sound card, under a name of its own, started as
// a child process and stopped by its process id. And a recording client: five
// input ports whose process callback copies every sample into memory set
// aside beforehand.
#include "devices/jack_driver.h"

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class JackTestServer {
public:
    explicit JackTestServer(int sampleRate = 48000, int period = 256)
    {
        std::random_device seed;
        name_ = "orv-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed() % 100000);
        const std::string rate = std::to_string(sampleRate), frames = std::to_string(period);
        // -r before the driver: no real-time scheduling (none is needed, and CI
        // may not allow it). -S: each cycle waits for every client, so that a
        // busy machine delays the recording instead of handing a client the
        // buffer of a cycle before.
        std::vector<std::string> args = {"jackd", "-r", "-S", "-n", name_, "-d", "dummy", "-r", rate, "-p", frames,
                                         "-P", "5", "-C", "0"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "jackd", &files, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        for (int i = 0; pid_ > 0 && i < 250 && !running_; ++i) {
            running_ = ProbeJackServer(name_).running;
            if (!running_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~JackTestServer() { stop(); }
    // Stops the server by its process id and waits for it.
    void stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool running() const { return running_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    bool running_ = false;
};

class JackRecorder {
public:
    JackRecorder(const std::string& server, std::size_t maxSamples) : data_(JackChannels, std::vector<float>(maxSamples))
    {
        jack_status_t status{};
        client_ = jack_client_open("orv-recorder", jack_options_t(JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (!client_)
            return;
        for (int i = 0; i < JackChannels; ++i)
            ports_[std::size_t(i)] = jack_port_register(client_, (std::string("in_") + JackPortNames[i]).c_str(),
                                                        JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, Process, this);
        jack_activate(client_);
    }
    ~JackRecorder()
    {
        if (client_)
            jack_client_close(client_);
    }
    bool ok() const { return client_ != nullptr; }
    std::string port(int i) const { return jack_port_name(ports_[std::size_t(i)]); }
    std::size_t recorded() const { return count_.load(std::memory_order_acquire); }
    // Channel i's samples 0 .. recorded() - 1.
    const std::vector<float>& channel(int i) const { return data_[std::size_t(i)]; }
    void pause() { paused_ = true; }
    template <class F> bool waitFor(F condition, int ms = 5000) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* r = static_cast<JackRecorder*>(self);
        if (r->paused_)
            return 0;
        const std::size_t at = r->count_.load(std::memory_order_relaxed);
        const std::size_t n = std::min<std::size_t>(frames, r->data_[0].size() - at);
        for (int i = 0; i < JackChannels; ++i) {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(r->ports_[std::size_t(i)], frames));
            std::copy(in, in + n, r->data_[std::size_t(i)].begin() + std::ptrdiff_t(at));
        }
        r->count_.store(at + n, std::memory_order_release);
        return 0;
    }

    std::vector<std::vector<float>> data_;
    jack_client_t* client_ = nullptr;
    std::array<jack_port_t*, JackChannels> ports_{};
    std::atomic<std::size_t> count_{0};
    std::atomic<bool> paused_{false};
};
