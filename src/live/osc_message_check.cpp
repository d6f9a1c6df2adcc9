/*
 * Turns raw OSC bytes into checked requests. CheckOscDatagram() gives the datagram to
 * CheckElement(), which walks nested bundles, lets liblo decode each message and passes the result
 * to CheckOscMessage(). That one picks a checker by address, and the checker tests the argument
 * types, count and ranges. A refused message comes back as nullopt and is counted, while good
 * messages beside it still go through. No state is kept between calls.
 */
#include "live/osc_message_check.h"

#include "document/control_bindings.h"
#include "live/cue_grid.h"

#include <lo/lo.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Bounds the recursion, whose depth the sender chooses. The outermost bundle has depth 0, so four
// levels are opened and a fifth is refused.
constexpr int MaxBundleDepth = 4;

// A number argument as a double; nothing for NaN, an infinity or another type.
std::optional<double> Number(char t, const lo_arg* a)
{
    double d = 0;
    switch (t) {
    case LO_INT32: d = a->i; break;
    case LO_INT64: d = double(a->h); break;
    case LO_FLOAT: d = a->f; break;
    case LO_DOUBLE: d = a->d; break;
    default: return std::nullopt;
    }
    // NaN would pass the range comparisons in Clamp(), and converting it to int is undefined.
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

bool IsFloat(char t)
{
    return t == LO_FLOAT || t == LO_DOUBLE;
}

// A whole value clamped into lo .. hi (said in clamped).
int Clamp(double d, int lo, int hi, bool* clamped)
{
    // The range is tested after rounding: against 127, a value of 127.4 becomes 127 and does not
    // count as clamped. The flag is only ever set here, not reset. Clamping before the conversion
    // keeps a value such as 1e300 from overflowing the int.
    const double r = std::round(d);
    if (r < lo || r > hi)
        *clamped = true;
    return int(std::clamp(r, double(lo), double(hi)));
}

// "12" → 12: a decimal number without sign, leading zeros or other characters.
std::optional<int> PartNumber(const char* begin, const char* end)
{
    // Four digits at most keep n within 9999. Refusing a leading zero rules out 0 itself and
    // leaves each number one spelling, so "01" is not page 1.
    if (begin == end || end - begin > 4 || *begin == '0')
        return std::nullopt;
    int n = 0;
    for (const char* c = begin; c != end; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        n = n * 10 + (*c - '0');
    }
    return n;
}

// Accepts ASCII letters, digits, dots and underscores, so fromLatin1() loses nothing. A slash
// fails, which refuses addresses with extra parts after the id.
bool IsIdText(const char* s)
{
    const size_t n = std::strlen(s);
    if (n == 0 || n > 64)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
            return false;
    }
    return true;
}

std::optional<OscRequest> CheckCue(const char* rest, const char* types, lo_arg** argv, int argc)
{
    // rest: "<page>/<pad>" or "<page>/<pad>/release"
    const char* slash = std::strchr(rest, '/');
    if (!slash)
        return std::nullopt;
    // In "3/12/release" this finds the second slash, which ends the pad number and starts the
    // suffix. "3/12/" is refused, as its suffix is only "/".
    const char* end = std::strchr(slash + 1, '/');
    const bool release = end != nullptr;
    if (release && std::strcmp(end, "/release") != 0)
        return std::nullopt;
    if (!end)
        end = slash + std::strlen(slash);
    const auto page = PartNumber(rest, slash), pad = PartNumber(slash + 1, end);
    if (!page || !pad || !IsCuePad(*page, *pad))
        return std::nullopt;
    OscRequest r;
    r.page = *page;
    r.pad = *pad;
    if (release) {
        if (argc != 0)
            return std::nullopt;
        r.action = OscAction::Release;
        return r;
    }
    r.action = OscAction::Fire;
    // Without a value the velocity stays at the default 127 of OscRequest.
    if (argc == 0)
        return r;
    if (argc != 1)
        return std::nullopt;
    const auto v = Number(types[0], argv[0]);
    if (!v)
        return std::nullopt;
    // The type tag picks the scale: a float 0.5 gives 63.5, rounded to 64, while an int 64 is
    // taken as it is. An int 200 becomes 127 and is marked clamped.
    r.velocity = IsFloat(types[0]) ? Clamp(*v * 127, 0, 127, &r.clamped) : Clamp(*v, 0, 127, &r.clamped);
    // A float 0.003 scales to 0.381 and rounds to 0, which the next test would turn into a
    // release.
    if (r.velocity == 0 && *v > 0)
        r.velocity = 1; // a touch above nothing is still a press
    if (r.velocity == 0)
        r.action = OscAction::Release;
    return r;
}

std::optional<OscRequest> CheckEffect(const char* name, const char* types, lo_arg** argv, int argc)
{
    if (argc != 1 || !IsIdText(name))
        return std::nullopt;
    const int b = BindingOfCommand(QString::fromLatin1(name));
    if (b < 0)
        return std::nullopt;
    const auto v = Number(types[0], argv[0]);
    if (!v)
        return std::nullopt;
    // The binding's own limits are the range, so the value is in the control's units for ints and
    // floats alike; a float is not scaled from 0 .. 1.
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    OscRequest r;
    r.action = OscAction::Effect;
    r.id = QString::fromLatin1(name);
    r.value = Clamp(*v, binding.min, binding.max, &r.clamped);
    return r;
}

// Checks only the form of the id and the arguments; whether such a command exists is not tested
// here.
std::optional<OscRequest> CheckCommand(const char* id, const char* types, lo_arg** argv, int argc)
{
    if (!IsIdText(id) || argc > OscMaxArgs)
        return std::nullopt;
    OscRequest r;
    r.action = OscAction::Command;
    r.id = QString::fromLatin1(id);
    for (int i = 0; i < argc; ++i) {
        if (types[i] == LO_STRING) {
            // Looking one byte past the limit tells a string of exactly 256 bytes from a longer
            // one without scanning all of it.
            const size_t n = strnlen(&argv[i]->s, OscMaxStringBytes + 1);
            if (n > size_t(OscMaxStringBytes))
                return std::nullopt;
            r.args.append(QString::fromUtf8(&argv[i]->s, qsizetype(n)));
        } else if (types[i] == LO_INT32 || types[i] == LO_INT64) {
            // Integers skip Number(), because a double would round an int64 beyond 2^53.
            r.args.append(qlonglong(types[i] == LO_INT32 ? argv[i]->i : argv[i]->h));
        } else if (const auto v = Number(types[i], argv[i])) {
            r.args.append(*v);
        } else {
            return std::nullopt;
        }
    }
    return r;
}

std::optional<OscRequest> CheckOutput(const char* what, const char* types, lo_arg** argv, int argc)
{
    OscRequest r;
    if (std::strcmp(what, "blackout") == 0) {
        r.action = OscAction::Blackout;
        r.value = 1;
        if (argc == 0)
            return r;
        const auto v = argc == 1 ? Number(types[0], argv[0]) : std::nullopt;
        if (!v)
            return std::nullopt;
        // Anything above 0 means on, so 0.5 gives 1 unmarked; 3 gives 1 and -1 gives 0, both
        // marked clamped.
        r.value = *v > 0 ? 1 : 0;
        if (*v < 0 || *v > 1)
            r.clamped = true;
        return r;
    }
    if (std::strcmp(what, "master") == 0) {
        const auto v = argc == 1 ? Number(types[0], argv[0]) : std::nullopt;
        if (!v)
            return std::nullopt;
        r.action = OscAction::Master;
        // The tag decides, not the size of the value: an int 1 is the level 1, a float 1.0 is the
        // full CueMasterMax.
        r.value = IsFloat(types[0]) ? Clamp(*v * CueMasterMax, 0, CueMasterMax, &r.clamped)
                                    : Clamp(*v, 0, CueMasterMax, &r.clamped);
        return r;
    }
    if (argc != 0)
        return std::nullopt;
    if (std::strcmp(what, "stop") == 0)
        r.action = OscAction::Stop;
    else if (std::strcmp(what, "arm") == 0)
        r.action = OscAction::Arm;
    else
        return std::nullopt;
    return r;
}

std::optional<OscRequest> CheckSubscribe(OscAction action, const char* types, lo_arg** argv, int argc)
{
    OscRequest r;
    r.action = action;
    if (argc == 0)
        return r;
    // A port out of range is refused, not clamped, since a clamped one would name a different
    // port. Only an int32 is taken.
    if (argc != 1 || types[0] != LO_INT32 || argv[0]->i < 1 || argv[0]->i > 65535)
        return std::nullopt;
    r.port = argv[0]->i;
    return r;
}

// Writes rest only on a match; it then points into s, just behind the prefix.
bool Starts(const char* s, const char* prefix, const char** rest)
{
    const size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0)
        return false;
    *rest = s + n;
    return true;
}

void CheckElement(const uint8_t* data, size_t size, int depth, std::vector<OscRequest>& out, int* bad)
{
    static constexpr char BundleTag[] = "#bundle";
    // 16 bytes are the tag with its closing zero (8) and the time tag (8). A bundle of just that
    // size yields no request and counts as no error.
    if (size >= 16 && std::memcmp(data, BundleTag, 8) == 0) {
        if (depth >= MaxBundleDepth) {
            ++*bad;
            return;
        }
        size_t at = 16; // the tag and the time tag (acted on at once)
        while (at < size) {
            if (size - at < 4) {
                ++*bad;
                return;
            }
            const uint32_t n = qFromBigEndian<uint32_t>(data + at);
            at += 4;
            // at never exceeds size, so the subtraction cannot wrap. A bad length ends the bundle,
            // because the start of the next element is then unknown; requests already found stay
            // in out.
            if (n == 0 || n % 4 != 0 || n > size - at) {
                ++*bad;
                return;
            }
            CheckElement(data + at, n, depth + 1, out, bad);
            at += n;
        }
        return;
    }
    int result = 0;
    // liblo's deserialiser takes a writable buffer (it swaps bytes in place).
    std::vector<uint8_t> copy(data, data + size);
    // An empty element is not given to liblo and counts as one refused message.
    lo_message m = size ? lo_message_deserialise(copy.data(), size, &result) : nullptr;
    if (!m) {
        ++*bad;
        return;
    }
    // The address is the first string of the copy (deserialise checked its end).
    const char* path = reinterpret_cast<const char*>(copy.data());
    const int argc = lo_message_get_argc(m);
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    std::optional<OscRequest> r;
    // The checkers index types by argc, so the two lengths must agree.
    if (types && int(std::strlen(types)) == argc)
        r = CheckOscMessage(path, types, argv, argc);
    // types and argv belong to m, so this must come after the check. The request holds its own
    // copies of the strings and outlives both m and the buffer.
    lo_message_free(m);
    if (r)
        out.push_back(std::move(*r));
    else
        ++*bad;
}

} // namespace

std::optional<OscRequest> CheckOscMessage(const char* path, const char* types, lo_arg** argv, int argc)
{
    // A null argv is accepted when there are no arguments, as nothing reads it then.
    if (!path || !types || argc < 0 || argc > OscMaxArgs || (argc > 0 && !argv))
        return std::nullopt;
    if (std::strlen(path) > 128)
        return std::nullopt;
    const char* rest = nullptr;
    // The prefixes end in a slash, so a bare "/orv/cue" matches none of them and is refused at the
    // end.
    if (Starts(path, "/orv/cue/", &rest))
        return CheckCue(rest, types, argv, argc);
    if (Starts(path, "/orv/effect/", &rest))
        return CheckEffect(rest, types, argv, argc);
    if (Starts(path, "/orv/command/", &rest))
        return CheckCommand(rest, types, argv, argc);
    if (Starts(path, "/orv/output/", &rest))
        return CheckOutput(rest, types, argv, argc);
    if (std::strcmp(path, "/orv/subscribe") == 0)
        return CheckSubscribe(OscAction::Subscribe, types, argv, argc);
    if (std::strcmp(path, "/orv/unsubscribe") == 0)
        return CheckSubscribe(OscAction::Unsubscribe, types, argv, argc);
    if (std::strcmp(path, "/orv/ping") == 0 && argc == 0) {
        OscRequest r;
        r.action = OscAction::Ping;
        return r;
    }
    return std::nullopt;
}

// Requests come back in the order of the datagram. bad may be null; otherwise it is overwritten
// with this datagram's count, not added to.
std::vector<OscRequest> CheckOscDatagram(const void* data, size_t size, int* bad)
{
    std::vector<OscRequest> out;
    int refused = 0;
    CheckElement(static_cast<const uint8_t*>(data), size, 0, out, &refused);
    if (bad)
        *bad = refused;
    return out;
}
