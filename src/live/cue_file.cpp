/*
 * Converts a cue sheet to JSON and back. Writing walks pages and pads, leaves out what is still
 * default, and stores for each cue the fields its kind uses. Reading goes through ReadCueSheet for
 * bytes or ReadCueSheetJson for a value already parsed; both check names and ranges and build a
 * separate sheet. The caller's sheet is assigned only at the end, so a refused file leaves it
 * unchanged and gives the reason in `why`.
 */
#include "live/cue_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

constexpr const char* FormatName = "orv-cues";
constexpr qsizetype MaxCueFileBytes = 16 << 20;

// Indexed by the enum's number when writing and cast back from the index when reading, so the
// order must follow CueKind, and ModeNames that of PadMode. These words stand in saved files:
// renaming one makes files that hold it unreadable.
const char* const KindNames[] = {"empty", "frames", "show", "frame", "figure", "effect", "section", "command"};
const char* const ModeNames[] = {"flash", "toggle", "solo"};

// The match is exact, case included; -1 tells the caller that the name is unknown.
template <size_t N>
int NameIndex(const char* const (&names)[N], const QString& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return -1;
}

QJsonObject CueToJson(const Cue& c)
{
    QJsonObject o;
    o[QStringLiteral("kind")] = QLatin1String(KindNames[int(c.kind)]);
    if (!c.name.isEmpty())
        o[QStringLiteral("name")] = c.name;
    o[QStringLiteral("mode")] = QLatin1String(ModeNames[int(c.mode)]);
    // A group of 0 is left out, and the reader then keeps the default of a new Cue.
    if (c.group)
        o[QStringLiteral("group")] = c.group;
    // Only the fields of the cue's own kind are written; values left in the others from an earlier
    // use of the pad do not reach the file.
    switch (c.kind) {
    case CueKind::Frames:
        o[QStringLiteral("first")] = c.firstKadr;
        o[QStringLiteral("last")] = c.lastKadr;
        o[QStringLiteral("speed")] = c.speed;
        o[QStringLiteral("loop")] = c.loop;
        break;
    case CueKind::ShowFile:
    case CueKind::FrameFile:
    case CueKind::FigureSetup:
        o[QStringLiteral("file")] = c.file;
        break;
    case CueKind::EffectPreset: {
        // An object keyed by command id holds one value per command: if the preset names one
        // twice, the later value stays.
        QJsonObject values;
        for (const PresetValue& v : c.preset)
            values[v.command] = v.value;
        o[QStringLiteral("values")] = values;
        break;
    }
    case CueKind::TimelineSection:
        o[QStringLiteral("from")] = c.fromSeconds;
        o[QStringLiteral("to")] = c.toSeconds;
        break;
    case CueKind::Command:
        o[QStringLiteral("command")] = c.command;
        o[QStringLiteral("args")] = QJsonArray::fromVariantList(c.args);
        break;
    case CueKind::Empty:
        break;
    }
    return o;
}

// A whole number in [lo, hi], or nothing.
bool WholeIn(const QJsonValue& v, int lo, int hi, int* out)
{
    // A missing key and a number written as text, such as "5", both fail here.
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The range is tested while the value is still a double, because casting one that does not fit
    // an int is undefined. 2.5 fails since its floor is 2.
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi)
        return false;
    *out = int(d);
    return true;
}

bool CueFromJson(const QJsonObject& o, Cue* c)
{
    const int kind = NameIndex(KindNames, o[QStringLiteral("kind")].toString());
    // A mode that is absent or not text counts as "toggle", but an absent kind gives an empty
    // name, which matches nothing and refuses the cue.
    const int mode = NameIndex(ModeNames, o[QStringLiteral("mode")].toString(QStringLiteral("toggle")));
    if (kind < 0 || mode < 0)
        return false;
    c->kind = CueKind(kind);
    c->mode = PadMode(mode);
    c->name = o[QStringLiteral("name")].toString();
    if (o.contains(QStringLiteral("group")) && !WholeIn(o[QStringLiteral("group")], 0, 1000, &c->group))
        return false;
    switch (c->kind) {
    case CueKind::Frames:
        // The order matters: `first` is read before it serves as the lower bound of `last`, so
        // first 10 with last 9 is refused and 10 with 10 is one frame.
        if (!WholeIn(o[QStringLiteral("first")], 0, 999, &c->firstKadr)
            || !WholeIn(o[QStringLiteral("last")], c->firstKadr, 999, &c->lastKadr)
            || !WholeIn(o[QStringLiteral("speed")], -1, 1000, &c->speed))
            return false;
        c->loop = o[QStringLiteral("loop")].toBool();
        return true;
    case CueKind::ShowFile:
    case CueKind::FrameFile:
    case CueKind::FigureSetup:
        c->file = o[QStringLiteral("file")].toString();
        return !c->file.isEmpty();
    case CueKind::EffectPreset: {
        // Missing values give an empty object, so the preset is accepted with nothing in it; a
        // single value that is not whole or is out of range refuses the cue.
        const QJsonObject values = o[QStringLiteral("values")].toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            int v = 0;
            if (!WholeIn(it.value(), -1000000, 1000000, &v))
                return false;
            c->preset.push_back({it.key(), v});
        }
        return true;
    }
    case CueKind::TimelineSection: {
        const QJsonValue from = o[QStringLiteral("from")], to = o[QStringLiteral("to")];
        if (!from.isDouble() || !to.isDouble())
            return false;
        c->fromSeconds = from.toDouble();
        c->toSeconds = to.toDouble();
        // A section may have no length (from 2 to 2) but may not start below zero or run
        // backwards.
        return std::isfinite(c->fromSeconds) && std::isfinite(c->toSeconds) && c->fromSeconds >= 0
            && c->toSeconds >= c->fromSeconds;
    }
    case CueKind::Command:
        c->command = o[QStringLiteral("command")].toString();
        c->args = o[QStringLiteral("args")].toArray().toVariantList();
        // Only an empty id is refused; whether such a command exists is not checked here.
        return !c->command.isEmpty();
    case CueKind::Empty:
        return true;
    }
    return false;
}

} // namespace

QString CueFileBeside(const QString& showPath)
{
    if (showPath.isEmpty())
        return {};
    const QFileInfo info(showPath);
    // Only the last suffix is replaced: "party.v2.alz" gives "party.v2.cues" in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".cues"));
}

QJsonObject CueSheetJson(const CueSheet& sheet)
{
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(FormatName);
    root[QStringLiteral("version")] = CueFileVersion;
    QJsonArray pages;
    for (int p = 0; p < CuePageCount; ++p) {
        const CuePage& page = sheet.pages[size_t(p)];
        QJsonArray pads;
        for (int n = 0; n < CuePadCount; ++n) {
            const Cue& c = page.pads[size_t(n)];
            if (c == Cue{})
                continue;
            QJsonObject o = CueToJson(c);
            // Numbered from 1 in the file and from 0 in the array: index 0 is written as pad 1.
            o[QStringLiteral("pad")] = n + 1;
            pads.append(o);
        }
        // A page without cues is still written when it has a name, or the name would be lost.
        if (pads.isEmpty() && page.name.isEmpty())
            continue;
        QJsonObject po;
        po[QStringLiteral("page")] = p + 1;
        if (!page.name.isEmpty())
            po[QStringLiteral("name")] = page.name;
        po[QStringLiteral("pads")] = pads;
        pages.append(po);
    }
    root[QStringLiteral("pages")] = pages;
    return root;
}

QByteArray WriteCueSheet(const CueSheet& sheet)
{
    return QJsonDocument(CueSheetJson(sheet)).toJson(QJsonDocument::Indented);
}

bool ReadCueSheet(const QByteArray& bytes, CueSheet* sheet, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Checked before parsing, so an oversized file costs no parsing work.
    if (bytes.size() > MaxCueFileBytes)
        return refuse(QCoreApplication::translate("CueGrid", "Файл пульта слишком велик"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(QCoreApplication::translate("CueGrid", "Это не файл пульта: %1").arg(error.errorString()));
    return ReadCueSheetJson(doc.object(), sheet, why);
}

bool ReadCueSheetJson(const QJsonValue& value, CueSheet* sheet, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // A value that is not an object becomes an empty one and fails the format test below.
    const QJsonObject root = value.toObject();
    if (root[QStringLiteral("format")].toString() != QLatin1String(FormatName))
        return refuse(QCoreApplication::translate("CueGrid", "Это не файл пульта"));
    int version = 0;
    // The upper bound lies far above the present version on purpose of the next test: a newer file
    // gets past here and is refused with a message naming both versions.
    if (!WholeIn(root[QStringLiteral("version")], 1, 1000000, &version))
        return refuse(QCoreApplication::translate("CueGrid", "Файл пульта без версии"));
    if (version > CueFileVersion)
        return refuse(QCoreApplication::translate("CueGrid", "Файл пульта версии %1 записан более новой программой (эта читает версию %2)")
                          .arg(version)
                          .arg(CueFileVersion));
    CueSheet read;
    for (const QJsonValue& pv : root[QStringLiteral("pages")].toArray()) {
        const QJsonObject po = pv.toObject();
        int page = 0;
        // The range is checked before page - 1 is used as an index.
        if (!WholeIn(po[QStringLiteral("page")], 1, CuePageCount, &page))
            return refuse(QCoreApplication::translate("CueGrid", "В файле пульта страница вне пульта (есть страницы 1 .. %1)").arg(CuePageCount));
        // A page listed twice keeps the pads of both entries, but takes the name of the later one,
        // even if that is empty.
        read.pages[size_t(page - 1)].name = po[QStringLiteral("name")].toString();
        for (const QJsonValue& cv : po[QStringLiteral("pads")].toArray()) {
            const QJsonObject co = cv.toObject();
            int pad = 0;
            if (!WholeIn(co[QStringLiteral("pad")], 1, CuePadCount, &pad))
                return refuse(QCoreApplication::translate("CueGrid", "В файле пульта кнопка вне страницы %1 (есть кнопки 1 .. %2)")
                                  .arg(page)
                                  .arg(CuePadCount));
            // Each pad starts from a new Cue, so fields the file leaves out get defaults and not
            // the previous pad's values.
            Cue cue;
            if (!CueFromJson(co, &cue))
                return refuse(QCoreApplication::translate("CueGrid", "В файле пульта неверная кнопка %1 на странице %2").arg(pad).arg(page));
            *read.pad(page, pad) = std::move(cue);
        }
    }
    *sheet = std::move(read);
    return true;
}
