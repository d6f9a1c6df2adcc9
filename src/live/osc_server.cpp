/*
 * Takes control messages in over UDP, turns them into program commands, and reports state changes
 * back over the same socket. On a tick drain() calls receivePending(), which has each datagram
 * checked and hands the requests to queue(); there a newer effect or master value overwrites one
 * still waiting. apply() then runs the batch in queue order through the command table. In the
 * other direction, signals of the cue grid go through feedback() to the subscribed addresses.
 * Nothing is received or sent until start() has bound the socket, and stop() forgets both
 * subscribers and waiting requests.
 */
#include "live/osc_server.h"

#include "core/lasting_owners.h"
#include "document/command_table.h"
#include "live/cue_grid.h"
#include "live/cue_output_gate.h"
#include "live/cue_remote_arming.h"

#include <lo/lo.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One datagram can yield several requests, and receivePending() can be called without a drain, so
// the bound on reads below does not bound the queue.
constexpr size_t MaxWaiting = 20000;
constexpr size_t MaxSubscribers = 16;
constexpr int MaxReadPerTick = 20000; // a flood beyond waits for the next tick

// The port counts too, so two programs on one machine are two subscribers. Both fields stay in
// network byte order, which is enough for a test of equality.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Commands no message may run: quitting, arming (arming has its own
// address, which asks the user's permission), and any command told to drop
// the user's unsaved changes (without "discard" the editor asks the user).
bool ForbiddenFromOutside(const OscRequest& r)
{
    if (r.id == QLatin1String("app.quit") || r.id == QLatin1String("output.arm"))
        return true;
    // Trimming and ignoring case make " DISCARD " count as "discard". Arguments that are not
    // strings are passed over.
    for (const QVariant& a : r.args)
        if (a.typeId() == QMetaType::QString && a.toString().trimmed().compare(QLatin1String("discard"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

OscServer::OscServer()
{
    // With this as the context object, Qt drops the connection when the server is destroyed. Page
    // 0, pad 3 lighting up sends 1 to /orv/cue/0/3/lit.
    connections_.push_back(connect(&Cues(), &CueGrid::padLit, this, [this](int page, int pad, bool lit) {
        const QByteArray path = QStringLiteral("/orv/cue/%1/%2/lit").arg(page).arg(pad).toLatin1();
        feedback(path.constData(), {lit ? 1 : 0});
    }));
    connections_.push_back(connect(&Cues(), &CueGrid::blackoutChanged, this,
                                   [this](bool on) { feedback("/orv/output/blackout", {on ? 1 : 0}); }));
    connections_.push_back(
        connect(&Cues(), &CueGrid::masterChanged, this, [this](int m) { feedback("/orv/output/master", {m}); }));
}

OscServer::~OscServer()
{
    stop();
    // Osc() registered a raw pointer to the server as the drain hook, so it must be withdrawn
    // before the object is gone.
    ClearLiveDrain(this);
}

bool OscServer::start(uint16_t port, const QString& address)
{
    // Stopping comes before the checks, so a start that fails leaves the server silent even if it
    // was running before.
    stop();
    error_.clear();
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    // inet_pton takes dotted IPv4 text and returns 1 on success; a host name such as "localhost"
    // ends here.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr) != 1) {
        error_ = QCoreApplication::translate("CueGrid", "Неверный адрес: %1").arg(address);
        return false;
    }
    // SOCK_CLOEXEC keeps the descriptor out of programs started from this one, which would
    // otherwise hold the port open after stop().
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int room = 4 << 20; // a busy window thread must not lose a second of messages
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        // The text is built before the close below, because close may overwrite errno.
        error_ = QCoreApplication::translate("CueGrid", "Порт %1 занят или недоступен: %2")
                     .arg(port)
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    // Port 0 lets the system choose a port, so the real one is read back for port() and for the
    // /orv/subscribed reply.
    socklen_t len = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len);
    // Set after the bind has succeeded, so running() is not true for a half-opened socket.
    fd_ = fd;
    port_ = ntohs(at.sin_port);
    Q_EMIT runningChanged(true);
    return true;
}

void OscServer::stop()
{
    // A second stop is harmless and emits no second runningChanged.
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    subscribers_.clear();
    // Requests not yet applied are discarded, and the dropped counter does not include them.
    waiting_.clear();
    Q_EMIT runningChanged(false);
}

int OscServer::receivePending()
{
    if (fd_ < 0)
        return 0;
    // Static, so the 64 KB are allocated once; calls share it and must therefore not overlap on
    // two threads.
    static std::vector<uint8_t> buffer(65536); // the largest datagram
    int read = 0;
    while (read < MaxReadPerTick) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        // The usual way out: with MSG_DONTWAIT an empty socket gives -1 instead of blocking. A
        // result of 0 is an empty datagram, which still goes through the check and counts as read.
        if (n < 0)
            break;
        ++read;
        int bad = 0;
        std::vector<OscRequest> requests = CheckOscDatagram(buffer.data(), size_t(n), &bad);
        counters_.bad += uint64_t(bad);
        if (!requests.empty())
            queue(std::move(requests), from);
    }
    return read;
}

void OscServer::queue(std::vector<OscRequest>&& requests, const sockaddr_in& from)
{
    for (OscRequest& r : requests) {
        // Counted before the merging and the bound below, so messages includes the coalesced and
        // dropped requests.
        ++counters_.messages;
        if (r.clamped)
            ++counters_.clamped;
        // The latest value of an effect or the master replaces one still waiting.
        if (r.action == OscAction::Effect || r.action == OscAction::Master) {
            bool replaced = false;
            for (Waiting& w : waiting_)
                if (w.request.action == r.action && w.request.id == r.id) {
                    // The new value takes the old one's place in the queue, not the end. Effect
                    // 10, a fire, then the same effect 80 runs as effect 80, then the fire.
                    w.request.value = r.value;
                    replaced = true;
                    break;
                }
            if (replaced) {
                ++counters_.coalesced;
                continue;
            }
        }
        // Tested after the merging, so an effect that already waits still gets its latest value
        // when the queue is full.
        if (waiting_.size() >= MaxWaiting) {
            ++counters_.dropped;
            continue;
        }
        waiting_.push_back({std::move(r), from});
    }
}

void OscServer::drain()
{
    receivePending();
    std::vector<Waiting> now;
    // The loop runs over a local batch, so a command that changes waiting_, for example by
    // reaching stop(), cannot invalidate the iteration.
    now.swap(waiting_);
    // With no request waiting there is no signal, even if the read has just raised the bad
    // counter.
    if (now.empty())
        return;
    for (const Waiting& w : now)
        apply(w);
    Q_EMIT countersChanged();
}

void OscServer::apply(const Waiting& w)
{
    const OscRequest& r = w.request;
    CommandTable& t = Commands();
    // Stays true for subscriptions and pings, which run no command and so do not count as refused.
    bool done = true;
    switch (r.action) {
    case OscAction::Fire:
        done = t.run(QStringLiteral("cue.fire"), {r.page, r.pad, r.velocity});
        break;
    case OscAction::Release:
        done = t.run(QStringLiteral("cue.release"), {r.page, r.pad});
        break;
    case OscAction::Effect:
        // The request's id is itself the command's id, while the other fixed actions name their
        // command here.
        done = t.run(r.id, {r.value});
        break;
    case OscAction::Command:
        // The check stands first, so a forbidden command does not reach the table and is counted
        // as refused.
        done = !ForbiddenFromOutside(r) && t.run(r.id, r.args);
        break;
    case OscAction::Blackout:
        done = t.run(QStringLiteral("cue.blackout"), {r.value});
        break;
    case OscAction::Master:
        done = t.run(QStringLiteral("cue.master"), {r.value});
        break;
    case OscAction::Stop:
        done = t.run(QStringLiteral("output.stop"));
        break;
    case OscAction::Arm:
        done = ArmingFromOutsideAllowed() && t.run(QStringLiteral("output.arm"));
        break;
    case OscAction::Subscribe:
    case OscAction::Unsubscribe: {
        // A client may ask for its answers on another port of the same host; port 0 keeps the one
        // it sent from. To unsubscribe it must give the same port again, since the port is part of
        // the match.
        sockaddr_in to = w.from;
        if (r.port)
            to.sin_port = htons(uint16_t(r.port));
        subscribe(to, r.action == OscAction::Subscribe);
        break;
    }
    case OscAction::Ping:
        send(w.from, "/orv/pong", "", {});
        break;
    }
    if (!done)
        ++counters_.refused;
}

// Subscribing again adds no second entry and does not make the client younger in the list, but it
// does repeat the confirmation and the state, so a client can use it as a refresh.
void OscServer::subscribe(const sockaddr_in& to, bool on)
{
    const auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                                 [&to](const sockaddr_in& s) { return SameAddress(s, to); });
    if (!on) {
        if (it != subscribers_.end())
            subscribers_.erase(it);
        return;
    }
    if (it == subscribers_.end()) {
        if (subscribers_.size() >= MaxSubscribers)
            subscribers_.erase(subscribers_.begin()); // the oldest gives way
        subscribers_.push_back(to);
    }
    send(to, "/orv/subscribed", "i", {int(port_)});
    sendState(to);
}

// Dark pads are not mentioned, so a client has to take a pad missing from this answer as unlit.
void OscServer::sendState(const sockaddr_in& to)
{
    send(to, "/orv/output/blackout", "i", {Cues().blackout() ? 1 : 0});
    send(to, "/orv/output/master", "i", {Cues().master()});
    for (const auto& [page, pad] : Cues().litPads()) {
        const QByteArray path = QStringLiteral("/orv/cue/%1/%2/lit").arg(page).arg(pad).toLatin1();
        send(to, path.constData(), "i", {1});
    }
}

void OscServer::feedback(const char* path, const std::vector<int>& values)
{
    // One type letter per value: two values give "ii".
    const std::string types(values.size(), 'i');
    for (const sockaddr_in& s : subscribers_)
        send(s, path, types.c_str(), values);
}

void OscServer::send(const sockaddr_in& to, const char* path, const char* types, const std::vector<int>& values)
{
    if (fd_ < 0)
        return;
    lo_message m = lo_message_new();
    // The loop ends at the shorter of the two; the zero that ends types also stops it, so no
    // letter is read past the string.
    for (size_t i = 0; i < values.size() && types[i] == 'i'; ++i)
        lo_message_add_int32(m, values[i]);
    size_t size = 0;
    // Given no buffer, liblo allocates one with malloc, which is why it is released with free
    // below.
    void* bytes = lo_message_serialise(m, path, nullptr, &size);
    // Sending does not wait either: if the socket's send buffer is full the message is lost rather
    // than holding up the tick.
    if (bytes) {
        ::sendto(fd_, bytes, size, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        std::free(bytes);
    }
    lo_message_free(m);
}

OscCounters OscServer::counters() const
{
    return counters_;
}

void OscServer::resetCounters()
{
    counters_ = OscCounters{};
}

int OscServer::waiting() const
{
    return int(waiting_.size());
}

OscServer& Osc()
{
    static OscServer server;
    // A static initialiser runs once, so the hook is set on the first call, after the server above
    // exists. The comma expression merely gives the flag a value.
    static const bool drained = (SetLiveDrain(&server, [](void* self) { static_cast<OscServer*>(self)->drain(); }), true);
    (void)drained;
    return server;
}

namespace {
// Between tests: not listening, nothing waiting, the counters at zero.
const LastingOwner registered("osc server", [] {
    Osc().stop();
    // stop() leaves the counters as they are, so they need this call.
    Osc().resetCounters();
});
} // namespace
