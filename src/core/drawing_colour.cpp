/*
 * Keeps the current drawing colour as one encoded attribute word, DrawingAttr, and moves it to and
 * from the program's settings as text. Setting the colour writes it to the settings at once, while
 * a reset changes only the word. Other functions fill runs of point attributes with the word or
 * compare frames against it.
 */
#include "core/drawing_colour.h"

#include "core/app_settings.h"
#include "core/lasting_owners.h"
#include "core/store.h"

#include <QString>

#include <algorithm>

PointAttr DrawingAttr = EncodeAttr(StartColour);

namespace {
const QString SettingsKey = QStringLiteral("Figures/DrawingColour");

// "#rrggbb", the way the settings file keeps it.
QString ColourText(PointColour c)
{
    // Padded to six digits, so 0, 255, 0 gives "#00ff00" and not "#ff00", which ParseColour would
    // refuse for its length.
    return QStringLiteral("#%1").arg(uint(c.r) << 16 | uint(c.g) << 8 | uint(c.b), 6, 16, QLatin1Char('0'));
}

// Writes *colour only on success.
bool ParseColour(const QString& text, PointColour* colour)
{
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
        return false;
    bool ok = false;
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    *colour = PointColour{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), false};
    return true;
}
} // namespace

PointColour DrawingColour()
{
    return DecodeAttr(DrawingAttr);
}

void SetDrawingColour(PointColour colour)
{
    // With the word always lit, FramesHoldOtherColours finds every blanked point different from
    // it.
    colour.blanked = false;
    DrawingAttr = EncodeAttr(colour);
    AppSettings().setValue(SettingsKey, ColourText(colour));
    AppSettings().sync();
}

void LoadDrawingColour()
{
    PointColour colour = StartColour;
    if (!ParseColour(AppSettings().value(SettingsKey).toString(), &colour))
        colour = StartColour;
    DrawingAttr = EncodeAttr(colour);
}

void ResetDrawingColour()
{
    DrawingAttr = EncodeAttr(StartColour);
}

void LightInDrawingColour(PointAttr* attrs, size_t count)
{
    std::fill_n(attrs, count, DrawingAttr);
}

void LightTapeInDrawingColour(int lastKadr)
{
    const int last = ClampKadr(lastKadr);
    // Frame last is included: last = 2 fills three frames' worth of attributes.
    LightInDrawingColour(TapeAttr, size_t(last + 1) * KadrAttrCount);
    SetTapeAttrsFrom(last + 1, DrawingAttr);
}

bool FramesHoldOtherColours(int lastKadr)
{
    const int last = ClampKadr(lastKadr);
    for (int k = 0; k <= last; ++k) {
        const int leng = BoundedLeng(KadrLeng(k));
        if (leng < 1)
            continue;
        const PointAttr* attrs = KadrAttr(k);
        // Leng is the index of the last point, not a count: Leng 3 means points 0 to 3.
        for (int j = 0; j <= leng; ++j)
            if (attrs[j] != DrawingAttr)
                return true;
    }
    return false;
}

namespace {
const LastingOwner registered("drawing colour", ResetDrawingColour);
} // namespace
