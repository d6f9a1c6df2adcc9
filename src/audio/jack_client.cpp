/*
 * Opens clients on a JACK server that is already running, and lists ports by type and direction.
 * The listing functions copy each name into a string before giving JACK's array back, so the
 * result outlives both the array and the client.
 */
#include "audio/jack_client.h"

#include <jack/jack.h>

#include <mutex>

namespace {
void Quiet(const char*) {}
} // namespace

jack_client_t* OpenJackClient(const std::string& name, const std::string& server)
{
    // JACK keeps these handlers per process, not per client, so one setting before the first open
    // covers later ones.
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(Quiet);
        jack_set_info_function(Quiet);
    });
    jack_status_t status{};
    if (server.empty())
        return jack_client_open(name.c_str(), JackNoStartServer, &status);
    return jack_client_open(name.c_str(), jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
}

std::vector<std::string> PhysicalPlaybackPorts(jack_client_t* client)
{
    std::vector<std::string> names;
    // Direction is the port's own: a sound card's playback port takes input.
    if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
        for (const char** p = ports; *p; ++p)
            names.emplace_back(*p);
        jack_free(ports);
    }
    return names;
}

std::vector<std::string> JackSourcePorts(const std::string& server, bool midi)
{
    std::vector<std::string> names;
    // A passing client, never activated, open only to ask.
    jack_client_t* c = OpenJackClient("orv-animator-ports", server);
    if (!c)
        return names;
    if (const char** ports = jack_get_ports(c, nullptr, midi ? JACK_DEFAULT_MIDI_TYPE : JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
        for (const char** p = ports; *p; ++p)
            names.emplace_back(*p);
        jack_free(ports);
    }
    jack_client_close(c);
    return names;
}
