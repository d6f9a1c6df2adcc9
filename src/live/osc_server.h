#pragma once
// The OSC server: a UDP port (7700 unless the user sets another) whose
// datagrams the effects tick reads, checks (osc_message_check.h) and applies
// (LiveTickBeforeEffects), so a change from outside reaches the laser at the
// next tick, and a flood is coalesced per tick: the latest value of each
// effect and of the master wins. Between ticks the datagrams wait in the
// socket's own buffer (4 MB asked for, as much as the system gives: some
// seconds of a busy control surface), so no thread of ours wakes for each.
// Replies (/orv/pong, /orv/subscribed) and the feedback of state changes (a pad lit or out, the blackout, the master) go
// from the server's port to the clients that subscribed.
#include "live/osc_message_check.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

#include <netinet/in.h>

inline constexpr uint16_t OscDefaultPort = 7700;

struct OscCounters {
    uint64_t messages = 0; // checked and queued
    uint64_t bad = 0;      // refused by the check: answered with nothing
    uint64_t clamped = 0;  // a value out of range, clamped
    uint64_t dropped = 0;  // the queue was full (the tick did not come for long)
    uint64_t coalesced = 0; // replaced by a later value before the tick
    uint64_t refused = 0;  // checked, but not allowed or refused by its command
};

class OscServer : public QObject {
    Q_OBJECT
public:
    OscServer();
    ~OscServer() override;

    // Listens on address:port (address "0.0.0.0" for every interface); false
    // with the reason in error() when the port cannot be had. A running
    // server stops first.
    bool start(uint16_t port, const QString& address = QStringLiteral("0.0.0.0"));
    void stop();
    bool running() const { return fd_ >= 0; }
    uint16_t port() const { return port_; }
    const QString& error() const { return error_; }

    // Reads and checks the datagrams waiting in the socket (up to a bound),
    // without applying them; the number read.
    int receivePending();
    // receivePending, then applies what waits (the effects tick calls it
    // through LiveTickBeforeEffects).
    void drain();
    OscCounters counters() const;
    void resetCounters();
    int subscribers() const { return int(subscribers_.size()); }
    // How many requests wait for the tick.
    int waiting() const;

Q_SIGNALS:
    void runningChanged(bool running);
    void countersChanged(); // after a drain that applied or refused something

private:
    struct Waiting {
        OscRequest request;
        sockaddr_in from{};
    };
    void queue(std::vector<OscRequest>&& requests, const sockaddr_in& from);
    void apply(const Waiting& w);
    void subscribe(const sockaddr_in& to, bool on);
    void send(const sockaddr_in& to, const char* path, const char* types, const std::vector<int>& values);
    void feedback(const char* path, const std::vector<int>& values);
    void sendState(const sockaddr_in& to);

    int fd_ = -1;
    uint16_t port_ = 0;
    QString error_;
    std::vector<Waiting> waiting_;
    OscCounters counters_;
    std::vector<sockaddr_in> subscribers_; // the window thread's
    std::vector<QMetaObject::Connection> connections_;
};

// The program's server (made on first use, not listening until started).
OscServer& Osc();
