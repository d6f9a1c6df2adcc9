#include "devices/ether_dream_discovery.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>

EtherDreamListener::~EtherDreamListener()
{
    close();
}

bool EtherDreamListener::open(uint16_t port)
{
    close();
    if (!socket_.open(0, port, false, true))
        return false;
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    wake_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event socketEvent{EPOLLIN, {}}, timerEvent{EPOLLIN, {}};
    if (timer_ < 0 || wake_ < 0 || ::epoll_ctl(wake_, EPOLL_CTL_ADD, socket_.fd(), &socketEvent) != 0
        || ::epoll_ctl(wake_, EPOLL_CTL_ADD, timer_, &timerEvent) != 0) {
        close();
        return false;
    }
    return true;
}

void EtherDreamListener::close()
{
    socket_.close();
    for (int* fd : {&timer_, &wake_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool EtherDreamListener::readPending()
{
    // A due forget timer keeps the descriptor readable until it is read.
    if (timer_ >= 0) {
        uint64_t expiries = 0;
        [[maybe_unused]] const ssize_t n = ::read(timer_, &expiries, sizeof expiries); // not due: nothing to read
    }
    bool changed = false;
    UdpAddress from;
    while (socket_.isOpen() && socket_.receive(datagram_, from, 0)) {
        const auto b = etherdream::ParseBroadcast(datagram_);
        if (!b) {
            ++bad_;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        auto it = std::find_if(dacs_.begin(), dacs_.end(), [&](const EtherDreamDac& d) { return d.info.mac == b->mac; });
        if (it == dacs_.end()) {
            dacs_.push_back(EtherDreamDac{from.ip, *b, now});
            changed = true;
            continue;
        }
        // The status changes with every broadcast; the list shows only who and where.
        changed = changed || it->ip != from.ip;
        it->ip = from.ip;
        it->info = *b;
        it->lastSeen = now;
    }
    return changed;
}

bool EtherDreamListener::forget(std::chrono::steady_clock::duration maxAge)
{
    const auto now = std::chrono::steady_clock::now();
    const auto before = dacs_.size();
    std::erase_if(dacs_, [&](const EtherDreamDac& d) { return now - d.lastSeen >= maxAge; });
    if (timer_ >= 0) {
        // Wake when the DAC heard from longest ago reaches maxAge (a zero time disarms).
        itimerspec when{};
        if (!dacs_.empty()) {
            const auto oldest = std::min_element(dacs_.begin(), dacs_.end(), [](const auto& a, const auto& b) {
                return a.lastSeen < b.lastSeen;
            })->lastSeen;
            const auto left = std::max<std::chrono::nanoseconds>(oldest + maxAge - now, std::chrono::milliseconds(1));
            when.it_value.tv_sec = time_t(left.count() / 1000000000);
            when.it_value.tv_nsec = long(left.count() % 1000000000);
        }
        ::timerfd_settime(timer_, 0, &when, nullptr);
    }
    return dacs_.size() != before;
}
