/*
 * Lists the fonts found on the system as ids of the form kind:name and opens them by such an id.
 * OpenFont splits the id at its first colon, hands the name to the loader of its kind and keeps
 * what it opened in a map that lives as long as the program. A Cyrillic Hershey font is wrapped so
 * that characters it lacks come from a second font. The listing, the opening and the caption must
 * agree on the prefixes "hershey:", "ilda:" and "outline:".
 */
#include "import/font_library.h"

#include "import/hershey_font.h"
#include "import/ilda_font.h"
#include "import/outline_font.h"
#include "interchange/ilda_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <map>

namespace {
const QString IldaFontFolder = QStringLiteral("/usr/share/laserboy/ild");

// A Hershey Cyrillic font holds Cyrillic letters on the Latin ones' places:
// the Latin letters it has not come from the simplex Roman font, at the same
// em, so that mixed text reads.
class WithFallback final : public StrokeFont {
public:
    WithFallback(std::shared_ptr<const StrokeFont> main, std::shared_ptr<const StrokeFont> fallback)
        : main_(std::move(main)), fallback_(std::move(fallback)) {}
    std::optional<Glyph> glyph(char32_t c) const override
    {
        // The main font is asked first, so its own glyph wins where both have one. The fallback's
        // glyph is returned unscaled, while all measures below come from the main font; this works
        // because both share an em.
        if (std::optional<Glyph> g = main_->glyph(c))
            return g;
        return fallback_->glyph(c);
    }
    double em() const override { return main_->em(); }
    double lineHeight() const override { return main_->lineHeight(); }
    QString name() const override { return main_->name(); }

private:
    std::shared_ptr<const StrokeFont> main_, fallback_;
};

std::shared_ptr<const StrokeFont> OpenIldaFont(const QString& name, QString* error)
{
    QFile f(IldaFontFolder + QLatin1Char('/') + name + QStringLiteral(".ild"));
    if (!f.open(QIODevice::ReadOnly) || f.size() > (16 << 20)) {
        if (error)
            *error = f.errorString();
        return nullptr;
    }
    // Each ILDA frame is one glyph, and the frames are passed on in file order, empty ones
    // included, so that their positions are kept.
    IldaFile file;
    if (ReadIlda(f.readAll(), &file) != IldaRead::Loaded) {
        if (error)
            *error = QCoreApplication::translate("FontLibrary", "%1: не шрифт ILDA").arg(name);
        return nullptr;
    }
    std::vector<FontFrame> frames;
    for (const IldaFrame& frame : file.frames) {
        FontFrame glyph;
        // ILDA's Y points up, so it is negated for glyphs whose Y points down; the blanking is
        // kept, as it separates the strokes of a letter.
        for (const IldaPoint& p : frame.points)
            glyph.push_back({double(p.x), -double(p.y), p.blanked});
        frames.push_back(std::move(glyph));
    }
    return std::make_shared<IldaFont>(frames, name);
}
} // namespace

QStringList AvailableFontIds()
{
    QStringList ids;
    QStringList hershey = QDir(HersheyFont::folder()).entryList({QStringLiteral("*.jhf")}, QDir::Files, QDir::Name);
    // Dropping four characters removes the extension: "futural.jhf" becomes "hershey:futural".
    // OpenFont puts it back.
    for (const QString& f : hershey)
        ids << QStringLiteral("hershey:") + f.chopped(4);
    for (const QString& f : QDir(IldaFontFolder).entryList({QStringLiteral("font_*.ild")}, QDir::Files, QDir::Name))
        ids << QStringLiteral("ilda:") + f.chopped(4);
    // QFontDatabase needs a QGuiApplication; under a plain QCoreApplication, or none, the cast
    // gives null and outline fonts are left out.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QString& family : QFontDatabase::families())
            if (QFontDatabase::isScalable(family))
                ids << QStringLiteral("outline:") + family;
    return ids;
}

std::shared_ptr<const StrokeFont> OpenFont(const QString& id, QString* error)
{
    // Fonts are read once and kept: the text follows its controls live.
    static std::map<QString, std::shared_ptr<const StrokeFont>> opened;
    // Failures are not kept, so a font installed later can still be opened. The map is shared
    // without a lock, so calls must stay on one thread.
    if (const auto it = opened.find(id); it != opened.end())
        return it->second;
    // The name is all that follows the first colon, so a family name holding a colon stays whole.
    const QString kind = id.section(QLatin1Char(':'), 0, 0), name = id.section(QLatin1Char(':'), 1);
    std::shared_ptr<const StrokeFont> font;
    // The name becomes part of a path for two of the kinds; a slash would lead out of the font
    // folder. The test applies to outline families too.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        // no font
    } else if (kind == QLatin1String("hershey")) {
        if (std::optional<HersheyFont> f = HersheyFont::load(HersheyFont::folder() + QLatin1Char('/') + name + QStringLiteral(".jhf"), error)) {
            // Read before the move in the next line, which may leave f emptied.
            const bool cyrillic = f->cyrillic();
            font = std::make_shared<HersheyFont>(std::move(*f));
            // If futural does not load, the Cyrillic font is still returned, just without the
            // Latin letters it lacks.
            if (cyrillic)
                if (std::optional<HersheyFont> latin = HersheyFont::load(HersheyFont::folder() + QStringLiteral("/futural.jhf")))
                    font = std::make_shared<WithFallback>(font, std::make_shared<HersheyFont>(std::move(*latin)));
        }
    } else if (kind == QLatin1String("ilda")) {
        font = OpenIldaFont(name, error);
    } else if (kind == QLatin1String("outline") && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto f = std::make_shared<OutlineFont>(name);
        if (f->valid())
            font = f;
    }
    if (!font) {
        // A loader's own message is kept and this general one fills in otherwise, so callers
        // should pass an empty string.
        if (error && error->isEmpty())
            *error = QCoreApplication::translate("FontLibrary", "нет шрифта «%1»").arg(id);
        return nullptr;
    }
    opened[id] = font;
    return font;
}

QString FontIdCaption(const QString& id)
{
    const QString kind = id.section(QLatin1Char(':'), 0, 0), name = id.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("hershey"))
        return name + QStringLiteral(" (Hershey)");
    if (kind == QLatin1String("ilda"))
        return name + QStringLiteral(" (ILDA)");
    return name;
}

QString DefaultFontId()
{
    // Without the Cyrillic font the listing order decides: Hershey, then ILDA, then outline. With
    // no fonts the id is empty, and OpenFont gives null for it.
    const QStringList ids = AvailableFontIds();
    if (ids.contains(QStringLiteral("hershey:cyrillic")))
        return QStringLiteral("hershey:cyrillic");
    return ids.isEmpty() ? QString() : ids.first();
}
