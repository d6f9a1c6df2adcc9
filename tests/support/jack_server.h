#pragma once
// A private JACK server for the tests: `jackd -S -n NAME -d dummy -r 48000` with
// five playback ports and no sound card, under a name no other running server
// has, started as a child process and stopped by its process id (and by the
// kernel when the test process dies). And a recording client: five
// input ports whose process callback copies every sample into memory set
// aside beforehand.
#include "devices/jack_driver.h"

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class JackTestServer {
public:
    explicit JackTestServer(int sampleRate = 48000, int period = 256)
    {
        // JACK keeps its servers in a table of eight; an entry whose server
        // died without leaving is taken back only under the same name. So the
        // tests share eight names, each taking the first one no live server has.
        for (int k = 0; k < 8 && !running_; ++k) {
            const std::string name = "orv-test-jack-" + std::to_string(k);
            if (ProbeJackServer(name).running)
                continue; // another test's
            if (!log_.empty())
                ::unlink(log_.c_str()); // the log of a try that lost its name
            start(name, sampleRate, period);
        }
    }
    ~JackTestServer()
    {
        stop();
        ::unlink(log_.c_str());
    }
    // Starts jackd under this name; false when it did not come up (the name taken meanwhile).
    bool start(const std::string& name, int sampleRate, int period)
    {
        name_ = name;
        log_ = "/tmp/" + name_ + "-" + std::to_string(::getpid()) + ".log";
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
        const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server ends with the test, also when the test is killed.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execvp("jackd", argv.data());
            ::_exit(127);
        }
        if (out >= 0)
            ::close(out);
        for (int i = 0; pid_ > 0 && i < 250; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1; // it stopped: the name is someone else's
                return false;
            }
            if (ProbeJackServer(name_).running) {
                // Ours only if it still runs: a server that lost the name to
                // another stops at once.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    pid_ = -1;
                    return false;
                }
                running_ = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stop();
        return false;
    }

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
    // What jackd said, for a test that could not start it.
    std::string log() const
    {
        std::string text;
        if (FILE* f = std::fopen(log_.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f))
                text += line;
            std::fclose(f);
        }
        return text;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_, log_;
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
