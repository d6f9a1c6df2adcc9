#pragma once
// Tells when a USB device was plugged in or pulled out, so the list of USB
// DACs can be read again. Where libusb has hot-plug callbacks it uses them,
// with libusb's event descriptors watched from the thread that started the
// watch; otherwise it reads the bus once a second. It runs only between
// start() and stop(): the laser output window starts it while it is shown.
#include <QObject>

#include <atomic>
#include <vector>

class QSocketNotifier;
class QTimer;

class UsbBusWatch : public QObject {
    Q_OBJECT
public:
    enum class Mode { Hotplug, Polling };

    explicit UsbBusWatch(QObject* parent = nullptr);
    ~UsbBusWatch() override;

    // Starts watching; hot-plug callbacks unless libusb lacks them or
    // `polling` asks for the once-a-second reading.
    void start(bool polling = false);
    void stop();
    bool running() const { return running_; }
    Mode mode() const { return mode_; }
    static constexpr int PollMs = 1000;

Q_SIGNALS:
    // A device came or went (or, when polling, a second passed): list again.
    // Always emitted on the thread that started the watch.
    void changed();

private:
    friend struct UsbBusWatchCallback;
    // libusb calls it on whichever thread handles its events (a stream's
    // thread too); it only asks for changed() on the watch's own thread.
    void noteEvent();
    void deliver();
    void handleEvents();

    bool running_ = false;
    Mode mode_ = Mode::Polling;
    int callback_ = 0;
    std::atomic<bool> pending_{false};
    std::vector<QSocketNotifier*> notifiers_;
    QTimer* poll_ = nullptr;
};
