/*
 * Joins a JACK server as a MIDI client and moves messages between its two ports and the control
 * inputs. open() registers the ports and sets the callback before it activates the client, since
 * JACK may call process() from then on. In each cycle process() posts the parsed input events to
 * inputs_, then empties the feedback queue into the output port. inputs_ is a reference, so it
 * must outlive the open client.
 */
#include "live/midi_jack_client.h"

#include "live/control_map_inputs.h"
#include "live/midi_message.h"

#include <QCoreApplication>

#include <jack/jack.h>
#include <jack/midiport.h>

MidiJackClient::MidiJackClient(ControlInputs& inputs) : inputs_(inputs) {}

MidiJackClient::~MidiJackClient()
{
    close();
}

bool MidiJackClient::open(const QString& serverName, const QString& clientName, QString* why)
{
    close();
    const QByteArray server = serverName.toLocal8Bit(), name = clientName.toLocal8Bit();
    jack_status_t status{};
    // JackServerName makes JACK read the extra server argument, so the flag and that argument must
    // be given together or not at all.
    const int options = JackNoStartServer | (server.isEmpty() ? 0 : JackServerName);
    client_ = server.isEmpty() ? jack_client_open(name.constData(), jack_options_t(options), &status)
                               : jack_client_open(name.constData(), jack_options_t(options), &status, server.constData());
    if (!client_) {
        if (why)
            *why = QCoreApplication::translate("MidiJackClient", "Сервер JACK не отвечает");
        return false;
    }
    in_ = jack_port_register(client_, "control_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "feedback_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!in_ || !out_ || jack_set_process_callback(client_, &MidiJackClient::process, this) != 0
        || jack_activate(client_) != 0) {
        if (why)
            *why = QCoreApplication::translate("MidiJackClient", "Порты MIDI JACK не открылись");
        close();
        return false;
    }
    return true;
}

void MidiJackClient::close()
{
    if (!client_)
        return;
    // Deactivating first ends the calls to process(), which uses the ports; closing the client
    // then frees them with it.
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
    in_ = out_ = nullptr;
}

QString MidiJackClient::inputPortName() const
{
    return in_ ? QString::fromLocal8Bit(jack_port_name(in_)) : QString();
}

QString MidiJackClient::outputPortName() const
{
    return out_ ? QString::fromLocal8Bit(jack_port_name(out_)) : QString();
}

int MidiJackClient::process(uint32_t frames, void* arg)
{
    auto* self = static_cast<MidiJackClient*>(arg);
    void* in = jack_port_get_buffer(self->in_, frames);
    const uint32_t count = jack_midi_get_event_count(in);
    for (uint32_t k = 0; k < count; ++k) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, k) != 0)
            continue;
        if (const auto parsed = ParseMidi(event.buffer, event.size)) {
            // Relaxed is enough: the counters order no other data.
            self->events_.fetch_add(1, std::memory_order_relaxed);
            self->inputs_.postMidi(*parsed);
        } else {
            self->ignored_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void* out = jack_port_get_buffer(self->out_, frames);
    // JACK wants an output MIDI buffer cleared in every cycle before anything is written, even
    // when no feedback waits.
    jack_midi_clear_buffer(out);
    MidiFeedback f;
    while (self->inputs_.feedback().pop(f)) {
        uint8_t bytes[3];
        WriteFeedbackNote(f, bytes);
        // All notes get frame offset 0 and so keep the order of the queue. pop() has already
        // removed the note when the write fails.
        if (jack_midi_event_write(out, 0, bytes, 3) != 0)
            break; // the cycle is full: the rest is dropped (the pads show the next change)
    }
    return 0;
}
