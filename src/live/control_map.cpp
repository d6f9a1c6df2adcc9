/*
 * Turns MIDI and DMX input into commands through a list of mappings, each from one input to one
 * target. An event enters by apply, or by applyChanged where repeats are to be skipped; it either
 * teaches the target being learned or is looked up by find and carried out by runTarget.
 * lastValue_ runs parallel to mappings_ and holds the last value of each input, -1 for none yet,
 * from which presses and releases are told apart. Whatever changes one list must change the other.
 * save and load carry the mappings as JSON, and load checks them as strictly as add does.
 */
#include "live/control_map.h"

#include "core/lasting_owners.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "live/control_map_safety.h"
#include "live/dmx_frame.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// These words are stored in saved maps and compared literally in load, so a changed word makes
// earlier files unreadable.
const char* SourceKey(ControlSource s)
{
    switch (s) {
    case ControlSource::MidiNote: return "note";
    case ControlSource::MidiCc: return "cc";
    case ControlSource::Dmx: return "dmx";
    }
    return "";
}

// Part of the file format like SourceKey's words; load has the matching comparisons.
const char* KindKey(TargetKind k)
{
    switch (k) {
    case TargetKind::Command: return "command";
    case TargetKind::Switch: return "switch";
    case TargetKind::Control: return "control";
    case TargetKind::Pad: return "pad";
    }
    return "";
}

// A whole number from a JSON value, nullopt for anything else.
std::optional<int> WholeOf(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range test comes first because converting a double outside int's range is undefined;
    // written with a negation, it also refuses NaN. 64.0 gives 64, while 2.5 differs from int(2.5)
    // = 2 and is refused.
    if (!(d >= -1e9 && d <= 1e9) || d != double(int(d)))
        return std::nullopt;
    return int(d);
}

// The gate for add, replace, learn and load. For a command or switch it checks only the form of
// the id and arguments; whether the command may run is decided in runTarget.
bool TargetValid(const ControlTarget& t)
{
    switch (t.kind) {
    case TargetKind::Command:
    case TargetKind::Switch: return !t.id.isEmpty() && t.id.size() <= 200 && t.args.size() <= 16;
    case TargetKind::Control: {
        const int b = BindingOfCommand(t.id);
        if (b < 0)
            return false;
        const ControlBinding& cb = ControlBindings()[size_t(b)];
        // low may be above high: such a control runs backwards.
        return InRange(t.low, cb.min, cb.max) && InRange(t.high, cb.min, cb.max);
    }
    case TargetKind::Pad: return InRange(t.page, 0, 999) && InRange(t.pad, 0, 9999);
    }
    return false;
}

// Null until TheControlMap is first called, so a reset before that does nothing and creates no
// map.
ControlMap* theMap = nullptr;
// Both calls are needed, since clear leaves learning as it is. Learning ends first, so listeners
// to mappingsChanged no longer find the map learning.
void ResetControlMap()
{
    if (theMap) {
        theMap->cancelLearning();
        theMap->clear();
    }
}
const LastingOwner registered("control map", ResetControlMap);
} // namespace

bool ControlInput::valid() const
{
    switch (source) {
    case ControlSource::MidiNote:
    case ControlSource::MidiCc: return InRange(channel, 1, 16) && InRange(number, 0, 127);
    // For DMX, channel holds the universe, counted from 0, and number the channel in it, counted
    // from 1.
    case ControlSource::Dmx: return InRange(channel, 0, DmxMaxUniverse) && InRange(number, 1, 512);
    }
    return false;
}

// Starts with the binding's whole range; the caller may narrow or reverse it afterwards. An id
// without a binding gives nullopt.
std::optional<ControlTarget> ControlTarget::control(const QString& valueCommand)
{
    const int b = BindingOfCommand(valueCommand);
    if (b < 0)
        return std::nullopt;
    ControlTarget t;
    t.kind = TargetKind::Control;
    t.id = valueCommand;
    t.low = ControlBindings()[size_t(b)].min;
    t.high = ControlBindings()[size_t(b)].max;
    return t;
}

// Nothing is checked here: an empty id is refused later, by add, replace or learn.
ControlTarget ControlTarget::command(const QString& id, QVariantList args)
{
    ControlTarget t;
    t.kind = TargetKind::Command;
    t.id = id;
    t.args = std::move(args);
    return t;
}

ControlTarget ControlTarget::cuePad(int page, int pad)
{
    ControlTarget t;
    t.kind = TargetKind::Pad;
    t.page = page;
    t.pad = pad;
    return t;
}

QString DescribeInput(const ControlInput& in)
{
    switch (in.source) {
    case ControlSource::MidiNote: return QCoreApplication::translate("ControlMap", "MIDI %1, нота %2").arg(in.channel).arg(in.number);
    case ControlSource::MidiCc: return QCoreApplication::translate("ControlMap", "MIDI %1, регулятор %2").arg(in.channel).arg(in.number);
    case ControlSource::Dmx: return QCoreApplication::translate("ControlMap", "DMX %1, канал %2").arg(in.channel).arg(in.number);
    }
    return {};
}

QString DescribeTarget(const ControlTarget& t)
{
    switch (t.kind) {
    case TargetKind::Command: return QCoreApplication::translate("ControlMap", "Команда %1").arg(t.id);
    case TargetKind::Switch: return QCoreApplication::translate("ControlMap", "Переключатель %1").arg(t.id);
    case TargetKind::Control: return QCoreApplication::translate("ControlMap", "Регулятор %1 (%2 .. %3)").arg(t.id).arg(t.low).arg(t.high);
    // Pages and pads are stored from 0 and shown from 1, so page 0, pad 4 reads "1 / 5".
    case TargetKind::Pad: return QCoreApplication::translate("ControlMap", "Кнопка пульта %1 / %2").arg(t.page + 1).arg(t.pad + 1);
    }
    return {};
}

// The first match is the only one, because add, replace and load keep the inputs unique.
int ControlMap::find(const ControlInput& input) const
{
    for (size_t i = 0; i < mappings_.size(); ++i)
        if (mappings_[i].input == input)
            return int(i);
    return -1;
}

// False while learning, since the next event may then teach a new mapping instead of moving the
// control.
bool ControlMap::drivesAControl(const ControlInput& input) const
{
    if (learning_)
        return false;
    const int at = find(input);
    return at >= 0 && mappings_[size_t(at)].target.kind == TargetKind::Control;
}

// Returns the mapping's index, or -1 if it is invalid or the map is full. An input that is already
// mapped gets the new target in its old place, so the other indices stay as they are.
int ControlMap::add(const ControlMapping& mapping)
{
    if (!mapping.input.valid() || !TargetValid(mapping.target))
        return -1;
    if (const int at = find(mapping.input); at >= 0) {
        mappings_[size_t(at)] = mapping;
        // Forgetting the last value makes the next event count as coming from a released state,
        // whatever the old target had seen.
        lastValue_[size_t(at)] = -1;
        Q_EMIT mappingsChanged();
        return at;
    }
    // Tested after the search for the same input, so a full map still lets its existing inputs be
    // given new targets.
    if (int(mappings_.size()) >= MaxMappings)
        return -1;
    mappings_.push_back(mapping);
    lastValue_.push_back(-1);
    Q_EMIT mappingsChanged();
    return int(mappings_.size()) - 1;
}

// Unlike add, refuses an input that belongs to another mapping, since taking it over would leave
// two mappings for one input. Keeping the mapping's own input is allowed.
bool ControlMap::replace(int index, const ControlMapping& mapping)
{
    if (index < 0 || index >= int(mappings_.size()) || !mapping.input.valid() || !TargetValid(mapping.target))
        return false;
    const int other = find(mapping.input);
    if (other >= 0 && other != index)
        return false; // another mapping has that input
    mappings_[size_t(index)] = mapping;
    lastValue_[size_t(index)] = -1;
    Q_EMIT mappingsChanged();
    return true;
}

bool ControlMap::remove(int index)
{
    if (index < 0 || index >= int(mappings_.size()))
        return false;
    // Both lists lose the same position; otherwise later mappings would be judged by their
    // neighbours' last values. The indices after it move down by one.
    mappings_.erase(mappings_.begin() + index);
    lastValue_.erase(lastValue_.begin() + index);
    Q_EMIT mappingsChanged();
    return true;
}

// Also sets the counters to zero, even when there were no mappings and no signal is sent.
void ControlMap::clear()
{
    const bool had = !mappings_.empty();
    mappings_.clear();
    lastValue_.clear();
    clamped_ = unmapped_ = refused_ = 0;
    if (had)
        Q_EMIT mappingsChanged();
}

// An invalid target is ignored and leaves any learning under way as it was; a valid one replaces
// the target being learned and signals again.
void ControlMap::learn(const ControlTarget& target)
{
    if (!TargetValid(target))
        return;
    learning_ = target;
    Q_EMIT learningChanged(true);
}

void ControlMap::cancelLearning()
{
    if (!learning_)
        return;
    learning_.reset();
    Q_EMIT learningChanged(false);
}

// Returns true if the event taught a mapping or its command ran. False covers the rest, including
// events that properly do nothing, such as a command button being released.
bool ControlMap::apply(const ControlEvent& event)
{
    if (!event.input.valid()) {
        ++unmapped_;
        return false;
    }
    int value = event.value;
    const int full = event.input.fullValue();
    if (value < 0 || value > full) {
        // A value out of range is counted but still used, at the nearest end.
        ++clamped_;
        value = std::clamp(value, 0, full);
    }
    if (learning_) {
        // A release (a note off, a fader at its bottom) does not teach: the
        // control the user moves says itself with its first press or move.
        if (event.input.source == ControlSource::MidiNote && value == 0)
            return false;
        // The target is copied and learning ended before add, because add emits mappingsChanged
        // and its listeners should find the map out of learning. Learning ends even if add fails
        // on a full map. The teaching event does not run the target, and its value is not
        // remembered.
        ControlMapping m{event.input, *learning_};
        learning_.reset();
        const int at = add(m);
        Q_EMIT learningChanged(false);
        if (at >= 0)
            Q_EMIT learned(at);
        return at >= 0;
    }
    const int at = find(event.input);
    if (at < 0) {
        ++unmapped_;
        return false;
    }
    const int last = lastValue_[size_t(at)];
    // Pressed means above half: with a full value of 127, 64 is pressed (128 > 127) and 63 is not
    // (126). The -1 of an input not yet heard counts as released.
    const bool wasPressed = last >= 0 && last * 2 > full;
    // Stored before the target runs and kept whatever the outcome, so a refused press is not tried
    // again until the input is released and pressed anew.
    lastValue_[size_t(at)] = value;
    return runTarget(mappings_[size_t(at)], value, wasPressed);
}

// For sources that send their state over and over: a value equal to the last one is dropped.
// Unmapped inputs are dropped too, without adding to unmapped_ as apply would. While learning,
// every event goes on to apply.
bool ControlMap::applyChanged(const ControlEvent& event)
{
    if (!learning_) {
        const int at = find(event.input);
        if (at < 0)
            return false;
        // Clamped as in apply, since lastValue_ holds clamped values; otherwise a repeated value
        // beyond the range would look new each time. The -1 of a fresh mapping equals no clamped
        // value, so the first event gets through.
        if (lastValue_[size_t(at)] == std::clamp(event.value, 0, event.input.fullValue()))
            return false;
    }
    return apply(event);
}

// wasPressed is the state before this event; apply has already overwritten lastValue_, so it can't
// be worked out here.
bool ControlMap::runTarget(ControlMapping& m, int value, bool wasPressed)
{
    const ControlTarget& t = m.target;
    const int full = m.input.fullValue();
    const bool pressed = value * 2 > full;
    const auto run = [this](const QString& id, const QVariantList& args) {
        // OutsideMayRun is asked first, so a command it refuses never reaches the table. Either
        // failure adds to refused_.
        if (!OutsideMayRun(id) || !Commands().run(id, args)) {
            ++refused_;
            return false;
        }
        return true;
    };
    switch (t.kind) {
    case TargetKind::Command:
        // Runs once for each press; further values above half and the release do nothing.
        if (!pressed || wasPressed)
            return false;
        return run(t.id, t.args);
    case TargetKind::Switch: {
        // Runs only when the value crosses half, and passes the new state as the last argument,
        // after the mapping's own. A first event below half does nothing, as the input already
        // counts as released.
        if (pressed == wasPressed)
            return false;
        QVariantList args = t.args;
        args << pressed;
        return run(t.id, args);
    }
    case TargetKind::Control: {
        const int span = t.high - t.low;
        // Scales 0 .. full to low .. high, rounding to the nearest: half of full is added with the
        // sign of span, as division truncates toward zero. For 0 .. 100 and value 64 of 127, (6400
        // + 63) / 127 = 50; for 100 .. 0, (-6400 - 63) / 127 = -50, again 50. Both ends are met
        // exactly. The product is 64-bit because a wide span times the value can overflow an int.
        const int v = t.low + int((int64_t(span) * value + (span >= 0 ? full / 2 : -full / 2)) / full);
        return run(t.id, {v});
    }
    case TargetKind::Pad:
        // A press passes its strength scaled to 127: 200 of 255 gives 99. Changes while the pad is
        // held send nothing more.
        if (pressed && !wasPressed)
            // The map counts pages and pads from 0, the cue grid from 1.
            return run(QStringLiteral("cue.fire"), {t.page + 1, t.pad + 1, std::max(1, value * 127 / full)});
        if (!pressed && wasPressed)
            return run(QStringLiteral("cue.release"), {t.page + 1, t.pad + 1});
        return false;
    }
    return false;
}

// One message for each note mapped to the pad, since several notes may share it; empty if none is.
// Pads driven by controllers or DMX get no feedback.
std::vector<MidiFeedback> ControlMap::padFeedback(int page, int pad, bool lit) const
{
    std::vector<MidiFeedback> out;
    for (const ControlMapping& m : mappings_)
        if (m.target.kind == TargetKind::Pad && m.target.page == page && m.target.pad == pad
            && m.input.source == ControlSource::MidiNote)
            out.push_back({m.input.channel, m.input.number, lit ? 127 : 0});
    return out;
}

QByteArray ControlMap::save() const
{
    QJsonArray list;
    for (const ControlMapping& m : mappings_) {
        QJsonObject o;
        o[QStringLiteral("source")] = QLatin1String(SourceKey(m.input.source));
        o[QStringLiteral("channel")] = m.input.channel;
        o[QStringLiteral("number")] = m.input.number;
        o[QStringLiteral("kind")] = QLatin1String(KindKey(m.target.kind));
        switch (m.target.kind) {
        case TargetKind::Control:
            o[QStringLiteral("low")] = m.target.low;
            o[QStringLiteral("high")] = m.target.high;
            // A control also needs its id, written by the shared case below.
            [[fallthrough]];
        case TargetKind::Command:
        case TargetKind::Switch:
            o[QStringLiteral("id")] = m.target.id;
            if (!m.target.args.isEmpty())
                o[QStringLiteral("args")] = QJsonArray::fromVariantList(m.target.args);
            break;
        case TargetKind::Pad:
            o[QStringLiteral("page")] = m.target.page;
            o[QStringLiteral("pad")] = m.target.pad;
            break;
        }
        list.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("format")] = QStringLiteral("orv-control-map");
    root[QStringLiteral("version")] = FileVersion;
    root[QStringLiteral("mappings")] = list;
    return QJsonDocument(root).toJson();
}

// All or nothing: mappings are collected in read and replace the present ones only after the last
// has passed, so a failed load leaves the map as it was. Learning and the counters are not
// touched.
bool ControlMap::load(const QByteArray& bytes, QString* why)
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Text that does not parse gives a null document, which is no object either, so one test
    // covers both.
    if (!doc.isObject())
        return fail(QCoreApplication::translate("ControlMap", "Файл не является картой управления"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("orv-control-map"))
        return fail(QCoreApplication::translate("ControlMap", "Файл не является картой управления"));
    const std::optional<int> version = WholeOf(root.value(QStringLiteral("version")));
    if (!version || *version < 1 || *version > FileVersion)
        return fail(QCoreApplication::translate("ControlMap", "Неизвестная версия карты управления"));
    // A missing list, or a value that is not an array, becomes an empty array and loads as a map
    // without mappings.
    const QJsonArray list = root.value(QStringLiteral("mappings")).toArray();
    if (list.size() > MaxMappings)
        return fail(QCoreApplication::translate("ControlMap", "Слишком много назначений"));
    std::vector<ControlMapping> read;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An entry that is not an object becomes an empty one and fails at its source. Messages
        // count entries from 1.
        const QJsonObject o = list[i].toObject();
        ControlMapping m;
        const QString source = o.value(QStringLiteral("source")).toString();
        if (source == QLatin1String("note"))
            m.input.source = ControlSource::MidiNote;
        else if (source == QLatin1String("cc"))
            m.input.source = ControlSource::MidiCc;
        else if (source == QLatin1String("dmx"))
            m.input.source = ControlSource::Dmx;
        else
            return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестный вход").arg(i + 1));
        const auto channel = WholeOf(o.value(QStringLiteral("channel")));
        const auto number = WholeOf(o.value(QStringLiteral("number")));
        if (!channel || !number)
            return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестный вход").arg(i + 1));
        m.input.channel = *channel;
        m.input.number = *number;
        const QString kind = o.value(QStringLiteral("kind")).toString();
        m.target.id = o.value(QStringLiteral("id")).toString();
        m.target.args = o.value(QStringLiteral("args")).toArray().toVariantList();
        if (kind == QLatin1String("command")) {
            m.target.kind = TargetKind::Command;
        } else if (kind == QLatin1String("switch")) {
            m.target.kind = TargetKind::Switch;
        } else if (kind == QLatin1String("control")) {
            m.target.kind = TargetKind::Control;
            const auto low = WholeOf(o.value(QStringLiteral("low")));
            const auto high = WholeOf(o.value(QStringLiteral("high")));
            if (!low || !high)
                return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестная цель").arg(i + 1));
            m.target.low = *low;
            m.target.high = *high;
        } else if (kind == QLatin1String("pad")) {
            m.target.kind = TargetKind::Pad;
            // A pad is found by page and number alone; an id or arguments in the file are
            // discarded.
            m.target.id.clear();
            m.target.args.clear();
            const auto page = WholeOf(o.value(QStringLiteral("page")));
            const auto pad = WholeOf(o.value(QStringLiteral("pad")));
            if (!page || !pad)
                return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестная цель").arg(i + 1));
            m.target.page = *page;
            m.target.pad = *pad;
        } else {
            return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестная цель").arg(i + 1));
        }
        // The same checks as in add, so a file edited by hand can't bring in a mapping that add
        // would refuse.
        if (!m.input.valid())
            return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестный вход").arg(i + 1));
        if (!TargetValid(m.target))
            return fail(QCoreApplication::translate("ControlMap", "Назначение %1: неизвестная цель").arg(i + 1));
        // A repeated input fails the whole file, where add would let the later mapping win; find
        // relies on unique inputs.
        for (const ControlMapping& earlier : read)
            if (earlier.input == m.input)
                return fail(QCoreApplication::translate("ControlMap", "Назначение %1: вход уже назначен").arg(i + 1));
        read.push_back(m);
    }
    mappings_ = std::move(read);
    // Sized to the new list, with no value heard yet, before the signal lets listeners use the
    // map.
    lastValue_.assign(mappings_.size(), -1);
    Q_EMIT mappingsChanged();
    return true;
}

// Made on the first call and not deleted here. The initialiser also sets theMap, through which
// ResetControlMap reaches the same object.
ControlMap& TheControlMap()
{
    static ControlMap* map = [] {
        theMap = new ControlMap;
        return theMap;
    }();
    return *map;
}
