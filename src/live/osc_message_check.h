#pragma once
// What an OSC message from outside asks, checked in full before anything
// acts on it. liblo hands messages of any type tags, NaN and infinite values
// and any argument count to a catch-all handler, so every message is checked
// here: its address, its types, the count and range of its values. A bad
// message yields nothing (the caller counts it); a value out of range is
// clamped and said (clamped), never refused for that alone.
//
// The address space (pages and pads from 1):
//   /orv/cue/<page>/<pad> [velocity]   fire; no value or a value > 0 fires,
//                                      0 releases (a button's press and release);
//                                      an int is a velocity 0 .. 127, a float 0 .. 1
//   /orv/cue/<page>/<pad>/release      release a flash pad
//   /orv/effect/<command> <value>      a bound control by its command id
//                                      ("effects.rotate.speed", "beam.posX"), int or float
//   /orv/command/<id> [args...]        a command by id (ints, floats, strings)
//   /orv/output/blackout [on]          no value or 1: blackout; 0: lit again
//   /orv/output/master <value>         0 .. 100 as int, 0 .. 1 as float
//   /orv/output/stop                   disarms the laser output
//   /orv/output/arm                    arms it, only when the user allowed arming from outside
//   /orv/subscribe [port]              feedback of state changes to the sender (or its host at port)
//   /orv/unsubscribe [port]
//   /orv/ping                          answered with /orv/pong
#include <lo/lo_osc_types.h>

#include <QString>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum class OscAction : uint8_t {
    Fire, Release, Effect, Command, Blackout, Master, Stop, Arm, Subscribe, Unsubscribe, Ping,
};

struct OscRequest {
    OscAction action = OscAction::Ping;
    int page = 0, pad = 0;
    int velocity = 127;
    QString id;         // Effect: the binding's command id; Command: the command id
    int value = 0;      // Effect, Master: the whole value; Blackout: 1 or 0
    QVariantList args;  // Command
    int port = 0;       // Subscribe, Unsubscribe: the port given (0: the sender's)
    bool clamped = false;
};

inline constexpr int OscMaxArgs = 16;
inline constexpr int OscMaxStringBytes = 256;

// Checks one message (an address, its type tags without the ',', and the
// values as liblo decoded them); nothing when it asks for nothing we know.
// types and argv must hold argc entries, as liblo gives them.
std::optional<OscRequest> CheckOscMessage(const char* path, const char* types, lo_arg** argv, int argc);

// Every message of one datagram (a message or a bundle, bundles nested up to
// a few levels), checked; `bad` counts what was refused.
std::vector<OscRequest> CheckOscDatagram(const void* data, size_t size, int* bad);
