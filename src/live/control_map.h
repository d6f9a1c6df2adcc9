#pragma once
// The control map: which outside input (a MIDI note or control change on a
// channel, a DMX channel of a universe) drives which target (a command by id
// with its arguments, a bound control over a range of its values, or a cue
// pad). The map is edited in its window, saved in a file of its own, and
// learns: arm it for a target, and the next input that arrives makes the
// mapping. It runs targets through the command table only, so a target it
// does not know (a cue command nobody registered) refuses and nothing else.
//
// Every number that comes from outside (a channel, a note, a universe, a DMX
// address, a value) is checked here before it is used: an input out of its
// range maps to nothing, a value out of range is clamped and counted.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

enum class ControlSource : uint8_t {
    MidiNote, // channel 1..16, number 0..127, value the velocity (0: released)
    MidiCc,   // channel 1..16, number 0..127, value 0..127
    Dmx,      // channel: the universe 0..63999 (Art-Net 0..32767, sACN 1..63999), number: the address 1..512, value 0..255
};

struct ControlInput {
    ControlSource source = ControlSource::MidiNote;
    int channel = 1;
    int number = 0;

    bool valid() const;
    int fullValue() const { return source == ControlSource::Dmx ? 255 : 127; }
    bool operator==(const ControlInput&) const = default;
};

struct ControlEvent {
    ControlInput input;
    int value = 0;
};

enum class TargetKind : uint8_t {
    Command, // runs `id` with `args` when the input is pressed (crosses half way up)
    Switch,  // runs `id` with `args` and true when pressed, false when released
    Control, // sets the bound control whose value command is `id`, over low .. high
    Pad,     // fires the cue pad `page`, `pad` with the velocity; releases it
};

struct ControlTarget {
    TargetKind kind = TargetKind::Command;
    QString id;
    QVariantList args;
    int low = 0, high = 0; // Control: the values the input's bottom and top give
    int page = 0, pad = 0; // Pad

    // A Control target over its binding's whole range; nullopt for an id no binding has.
    static std::optional<ControlTarget> control(const QString& valueCommand);
    static ControlTarget command(const QString& id, QVariantList args = {});
    static ControlTarget cuePad(int page, int pad);
    bool operator==(const ControlTarget&) const = default;
};

struct ControlMapping {
    ControlInput input;
    ControlTarget target;
    bool operator==(const ControlMapping&) const = default;
};

// A note to send back to a controller so that its pad shows the cue's state.
struct MidiFeedback {
    int channel = 1; // 1..16
    int note = 0;
    int velocity = 0; // 127 lit, 0 dark
};

// The input's short text in the window ("MIDI 1 нота 36", "DMX 0.12").
QString DescribeInput(const ControlInput& input);
QString DescribeTarget(const ControlTarget& target);

class ControlMap : public QObject {
    Q_OBJECT
public:
    static constexpr int FileVersion = 1;
    static constexpr int MaxMappings = 4096;

    const std::vector<ControlMapping>& mappings() const { return mappings_; }
    // Adds a mapping, replacing one of the same input; its index, -1 when refused
    // (an invalid input, a Control target without a binding, the map full).
    int add(const ControlMapping& mapping);
    bool replace(int index, const ControlMapping& mapping);
    bool remove(int index);
    void clear();
    int find(const ControlInput& input) const;

    // Learning: the next valid input event maps to `target` (and is not applied).
    void learn(const ControlTarget& target);
    void cancelLearning();
    bool learning() const { return learning_.has_value(); }

    // Applies one event: learns it, or runs the target of its mapping. True
    // when it made a mapping or its target ran.
    bool apply(const ControlEvent& event);
    // apply() only when the value differs from the last one its mapping took
    // (a DMX channel repeats its value in every packet).
    bool applyChanged(const ControlEvent& event);

    // True when the input drives a bound control (an effect's value): such a
    // value may wait for the effects tick; a command, a switch or a pad may
    // not (a blackout, the master, a stop). False while learning.
    bool drivesAControl(const ControlInput& input) const;

    // The notes that show a pad's state on every controller mapped to it.
    std::vector<MidiFeedback> padFeedback(int page, int pad, bool lit) const;

    // The file: a JSON object with "version" and "mappings". load() replaces
    // the map only when the whole file is good; `why` says what was wrong.
    QByteArray save() const;
    bool load(const QByteArray& bytes, QString* why = nullptr);

    // Values out of their range (clamped) and events no mapping took.
    int64_t clampedCount() const { return clamped_; }
    int64_t unmappedCount() const { return unmapped_; }
    // Targets refused (an arming command while arming from outside is not
    // allowed, a command that refused).
    int64_t refusedCount() const { return refused_; }

Q_SIGNALS:
    void mappingsChanged();
    void learningChanged(bool learning);
    // A mapping was made by learning (its index).
    void learned(int index);

private:
    bool runTarget(ControlMapping& mapping, int value, bool wasPressed);
    std::vector<ControlMapping> mappings_;
    std::vector<int> lastValue_; // per mapping: the last value applied (-1 none)
    std::optional<ControlTarget> learning_;
    int64_t clamped_ = 0, unmapped_ = 0, refused_ = 0;
};

// The editor's one map (reset between tests).
ControlMap& TheControlMap();
