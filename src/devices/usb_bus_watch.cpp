/*
 * Turns USB arrivals and departures into the changed() signal. In hot-plug mode a readable libusb
 * descriptor wakes handleEvents(), libusb then runs the callback, noteEvent() queues deliver(),
 * and that emits on the watch's own thread. In polling mode the timer emits changed() directly,
 * whether or not the bus differs.
 */
#include "devices/usb_bus_watch.h"

#include "devices/usb_libusb.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <libusb.h>

#include <poll.h>

UsbBusWatch::UsbBusWatch(QObject* parent) : QObject(parent)
{
    poll_ = new QTimer(this);
    poll_->setObjectName(QStringLiteral("TimerUsbBus"));
    poll_->setInterval(PollMs);
    connect(poll_, &QTimer::timeout, this, &UsbBusWatch::changed);
}

UsbBusWatch::~UsbBusWatch()
{
    stop();
}

struct UsbBusWatchCallback {
    static int LIBUSB_CALL arrivedOrLeft(libusb_context*, libusb_device*, libusb_hotplug_event, void* self)
    {
        static_cast<UsbBusWatch*>(self)->noteEvent();
        return 0; // stay registered
    }
};

void UsbBusWatch::noteEvent()
{
    // Only the call that flips the flag from false queues a delivery, so three events before
    // deliver() runs give one changed().
    if (!pending_.exchange(true))
        QMetaObject::invokeMethod(this, &UsbBusWatch::deliver, Qt::QueuedConnection);
}

void UsbBusWatch::deliver()
{
    // Cleared before the signal, so an event that comes while the slots run queues a further
    // delivery instead of being lost.
    pending_ = false;
    // A delivery queued before stop() may still arrive after it and is dropped here.
    if (running_)
        Q_EMIT changed();
}

void UsbBusWatch::handleEvents()
{
    if (libusb_context* c = UsbContext()) {
        // A zero timeout handles what is ready and returns, so the event loop is not held up.
        timeval now{0, 0};
        libusb_handle_events_timeout_completed(c, &now, nullptr);
    }
}

void UsbBusWatch::start(bool polling)
{
    if (running_)
        return;
    running_ = true;
    libusb_context* c = UsbContext();
    const libusb_pollfd** fds = nullptr;
    // The descriptors are fetched last, once the other conditions hold; a null list also leads to
    // polling.
    if (!polling && c && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) && (fds = libusb_get_pollfds(c))) {
        int handle = 0;
        const int r = libusb_hotplug_register_callback(
            c, libusb_hotplug_event(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            libusb_hotplug_flag(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            &UsbBusWatchCallback::arrivedOrLeft, this, &handle);
        if (r == LIBUSB_SUCCESS) {
            callback_ = handle;
            mode_ = Mode::Hotplug;
            // libusb's own descriptors: its event and timer descriptors (the
            // hot-plug messages come through the event one).
            for (const libusb_pollfd** f = fds; *f; ++f)
                if ((*f)->events & POLLIN) {
                    auto* n = new QSocketNotifier((*f)->fd, QSocketNotifier::Read, this);
                    connect(n, &QSocketNotifier::activated, this, &UsbBusWatch::handleEvents);
                    notifiers_.push_back(n);
                }
            libusb_free_pollfds(fds);
            return;
        }
    }
    // Reached with a list only when registering the callback failed.
    if (fds)
        libusb_free_pollfds(fds);
    mode_ = Mode::Polling;
    poll_->start();
}

void UsbBusWatch::stop()
{
    if (!running_)
        return;
    running_ = false;
    poll_->stop();
    for (QSocketNotifier* n : notifiers_)
        delete n;
    notifiers_.clear();
    // callback_ holds a registered handle only in hot-plug mode.
    if (mode_ == Mode::Hotplug)
        if (libusb_context* c = UsbContext())
            libusb_hotplug_deregister_callback(c, callback_);
    pending_ = false;
}
