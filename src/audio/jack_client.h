#pragma once
// Opening a JACK client for the song's clock and the timecode inputs: never
// starting a server (the sound set-up is the user's), quietly when none runs.
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;

jack_client_t* OpenJackClient(const std::string& name, const std::string& server);
std::vector<std::string> PhysicalPlaybackPorts(jack_client_t* client);

// The ports a timecode may come from on a server: audio outputs (LTC) or MIDI
// outputs (MIDI timecode, MIDI clock), by full name; none when no server runs.
std::vector<std::string> JackSourcePorts(const std::string& server, bool midi);
