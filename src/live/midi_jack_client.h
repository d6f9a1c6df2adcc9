#pragma once
// MIDI in and out through JACK: a client with one MIDI input port
// ("control_in") and one output port ("feedback_out"). Its process callback
// reads every event of the cycle, parses it without allocating and posts it
// to the control inputs; it writes the feedback notes waiting for it into the
// output. Opened only when the user asks (a server name, or JACK's default).
#include <QString>

#include <atomic>
#include <cstdint>

class ControlInputs;
struct _jack_client;
struct _jack_port;

class MidiJackClient {
public:
    explicit MidiJackClient(ControlInputs& inputs);
    ~MidiJackClient();
    MidiJackClient(const MidiJackClient&) = delete;
    MidiJackClient& operator=(const MidiJackClient&) = delete;

    // Opens the client on the server (empty: the default one) without starting
    // a server; false and `why` when none answers.
    bool open(const QString& serverName, const QString& clientName = QStringLiteral("orv-control"),
              QString* why = nullptr);
    void close();
    bool isOpen() const { return client_ != nullptr; }
    // The full port names ("orv-control:control_in"), for connecting.
    QString inputPortName() const;
    QString outputPortName() const;

    int64_t events() const { return events_.load(); }
    int64_t ignored() const { return ignored_.load(); } // not a note or a control change

private:
    static int process(uint32_t frames, void* self);
    ControlInputs& inputs_;
    _jack_client* client_ = nullptr;
    _jack_port* in_ = nullptr;
    _jack_port* out_ = nullptr;
    std::atomic<int64_t> events_{0}, ignored_{0};
};
