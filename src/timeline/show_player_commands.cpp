// The player's commands by id: start and stop, the position, the loop, the
// clock and a section played once. Each takes its values as a map
// ({"seconds": 12.5}) or in order ({12.5}); a value that is no number, or a
// time outside what a timeline holds, refuses the command whole.
#include "document/command_table.h"
#include "timeline/show_player.h"
#include "timeline/timeline.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <cmath>
#include <optional>

namespace {

// QT_TRANSLATE_NOOP marks these for translation in the TBaseForm context and leaves the source
// text as it is, so a translation has to be looked up where a text is shown.
const char* const TextSeek = QT_TRANSLATE_NOOP("TBaseForm", "Перейти к моменту таймлайна");
const char* const TextLoop = QT_TRANSLATE_NOOP("TBaseForm", "Повтор части таймлайна");
const char* const TextClock = QT_TRANSLATE_NOOP("TBaseForm", "Часы таймлайна");
const char* const TextSection = QT_TRANSLATE_NOOP("TBaseForm", "Проиграть часть таймлайна");

// The arguments by name, or by their place in `order`.
class PlayerArgs {
public:
    // A lone map is taken by its keys; other values go to the names in `order`. Too few values
    // leave the later names missing: Loop called with {2, 4} gets from 2 and to 4, and has("on")
    // is false. More values than names leave the map empty and the arguments invalid.
    PlayerArgs(const CommandArgs& args, std::initializer_list<const char*> order)
    {
        if (args.size() == 1 && args.front().typeId() == QMetaType::QVariantMap) {
            map_ = args.front().toMap();
            return;
        }
        if (qsizetype(order.size()) < args.size()) {
            valid_ = false;
            return;
        }
        int i = 0;
        for (const char* name : order)
            if (i < args.size())
                map_.insert(QLatin1String(name), args[i++]);
    }
    bool valid() const { return valid_; }
    bool has(const char* name) const { return map_.contains(QLatin1String(name)); }
    std::optional<double> number(const char* name) const
    {
        bool ok = false;
        const double d = map_.value(QLatin1String(name)).toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    std::optional<double> time(const char* name) const
    {
        const auto t = number(name);
        return t && TimelineTimeValid(*t) ? t : std::nullopt;
    }
    bool flag(const char* name, bool otherwise) const
    {
        return has(name) ? map_.value(QLatin1String(name)).toBool() : otherwise;
    }
    QString text(const char* name) const { return map_.value(QLatin1String(name)).toString(); }

private:
    QVariantMap map_;
    bool valid_ = true;
};

bool Seek(const CommandArgs& args)
{
    const PlayerArgs a(args, {"seconds"});
    const auto t = a.time("seconds");
    if (!a.valid() || !t)
        return false;
    Player().seek(*t);
    return true;
}

bool Loop(const CommandArgs& args)
{
    const PlayerArgs a(args, {"from", "to", "on"});
    if (!a.valid())
        return false;
    // An end that is not given keeps the player's present one: with a loop of 10 to 20, {"to": 30}
    // makes it 10 to 30. An end that is given but bad refuses the command instead of falling back.
    const ClockLoop& now = Player().loop();
    const auto from = a.has("from") ? a.time("from") : std::optional<double>(now.from);
    const auto to = a.has("to") ? a.time("to") : std::optional<double>(now.to);
    if (!from || !to)
        return false;
    const bool on = a.flag("on", true);
    // The order of the ends matters just for a loop that is on, so {"on": false} goes through even
    // when the present range is empty.
    if (on && *to <= *from)
        return false;
    Player().setLoop(*from, *to, on);
    return true;
}

// {source, port, offset (seconds) or offsetFrames (at 25 a second)}; what is
// not given stays as chosen.
bool Clock(const CommandArgs& args)
{
    const PlayerArgs a(args, {"source", "port", "offset"});
    if (!a.valid())
        return false;
    // A copy is changed, so a value refused further down leaves the player's choice untouched.
    ClockChoice c = Player().clockChoice();
    if (a.has("source")) {
        const auto source = ClockSourceNamed(a.text("source"));
        if (!source)
            return false;
        c.source = *source;
    }
    if (a.has("port"))
        c.port = a.text("port");
    // Two offsets at once would contradict each other, so neither is preferred. offsetFrames is
    // not in the order above and can come just by name in a map.
    if (a.has("offset") && a.has("offsetFrames"))
        return false;
    const double limit = Timeline::MaxSeconds;
    if (a.has("offset")) {
        const auto s = a.number("offset");
        if (!s || std::fabs(*s) > limit)
            return false;
        c.offsetSeconds = *s;
    }
    if (a.has("offsetFrames")) {
        const auto f = a.number("offsetFrames");
        // Whole frames, negative ones too: at 25 a second, -50 frames make -2 seconds, and the
        // limit is 2160000 frames either way, the same 24 hours as for seconds.
        if (!f || *f != std::floor(*f) || std::fabs(*f) > limit * OffsetFramesPerSecond)
            return false;
        c.offsetSeconds = *f / OffsetFramesPerSecond;
    }
    return Player().chooseClock(c);
}

bool Section(const CommandArgs& args)
{
    const PlayerArgs a(args, {"from", "to"});
    const auto from = a.time("from"), to = a.time("to");
    // Both ends are required here; whether the range between them can be played is for playSection
    // to answer, and its answer is the command's.
    return a.valid() && from && to && Player().playSection(*from, *to);
}

} // namespace

void RegisterPlaybackCommands(CommandTable& table)
{
    table.setRun(QStringLiteral("playback.start"), [](const CommandArgs&) { return Player().start(); });
    table.setRun(QStringLiteral("playback.stop"), [](const CommandArgs&) { return Player().stop(); });
    table.add("timeline.seek", TextSeek, Seek);
    table.add("timeline.loop", TextLoop, Loop);
    table.add("timeline.clock", TextClock, Clock);
    table.add("timeline.playSection", TextSection, Section);
}
