// The laser output window's number fields: each takes effect only as a whole
// value (WholeValueField), judged here; the settings in effect come from the
// whole values, never from a field's text.
#include "ui/toolkit/dialogs.h"
#include "ui/windows/laser_output_form.h"

#include <algorithm>

namespace {

// Turns a percentage of the field into scanner units between -32767 and 32767. The division drops
// the fraction towards zero, so 50 gives 16383 and -50 gives -16383, and the two halves stay
// symmetrical. Multiplying before dividing keeps the precision, and the clamp keeps the product
// far inside an int.
int ZoneUnits(int percent)
{
    return std::clamp(percent, -100, 100) * 32767 / 100;
}

} // namespace

// Gives each number field its watcher. The optimiser fields are judged by judgeOptimiser, while
// the JACK scales are accepted as they are. The fields must already exist, since storedFields
// finds them by name among the window's children.
void TLaserOutputForm::watchFields()
{
    for (const auto& [edit, key] : storedFields())
        new WholeValueField(
            edit, [this, e = edit](int v) { return judgeOptimiser(e, v); }, [this] { OptimiserChange(); },
            [this](const QString&) { showRefusals(); });
    for (TSpinEdit* e : SpinEditJackScale)
        new WholeValueField(
            e, [](int) { return WholeValueField::Verdict{}; }, [this] { JackOptionChange(); },
            [this](const QString&) { showRefusals(); });
}

// Returns the last accepted value rather than what the box shows, which may be half typed or
// refused. The watcher is looked for among the field's direct children; a field without one simply
// gives its own value.
int TLaserOutputForm::valueInEffect(const TSpinEdit* field) const
{
    const auto* whole = field->findChild<WholeValueField*>(QString(), Qt::FindDirectChildrenOnly);
    return whole ? whole->value() : field->value();
}

// Builds a full set from the accepted values, so a change in one field never carries along
// unfinished typing in another. The geometry is added before Normalised runs, so the normalising
// sees the complete set.
OptimiserSettings TLaserOutputForm::optimiserSettings() const
{
    OptimiserSettings s;
    s.pointRate = valueInEffect(SpinEditPointRate);
    s.scanSizePercent = valueInEffect(SpinEditScanSize);
    s.zoneLeft = ZoneUnits(valueInEffect(SpinEditZoneLeft));
    s.zoneRight = ZoneUnits(valueInEffect(SpinEditZoneRight));
    s.zoneBottom = ZoneUnits(valueInEffect(SpinEditZoneBottom));
    s.zoneTop = ZoneUnits(valueInEffect(SpinEditZoneTop));
    s.brightnessPercent = valueInEffect(SpinEditBrightness);
    s.colourDelay = valueInEffect(SpinEditColourDelay);
    s.litStep = valueInEffect(SpinEditLitStep);
    s.blankStep = valueInEffect(SpinEditBlankStep);
    s.anchorPoints = valueInEffect(SpinEditAnchors);
    s.dwellMicros180 = valueInEffect(SpinEditDwell);
    s.cornerDegrees = valueInEffect(SpinEditCornerAngle);
    addGeometry(s);
    return Normalised(s);
}

// Decides whether a new value may take effect. The edge lambda puts the candidate in place of its
// own field's value and takes the others as accepted. With the right edge at 20, a left edge of 30
// is refused, and so is 20, because a zone must have some width. The order of the edges is tested
// even with the output off.
WholeValueField::Verdict TLaserOutputForm::judgeOptimiser(const TSpinEdit* field, int value)
{
    const auto edge = [&](const TSpinEdit* e) { return e == field ? value : valueInEffect(e); };
    if (edge(SpinEditZoneLeft) >= edge(SpinEditZoneRight))
        return {false, tr("Левый край зоны должен быть левее правого")};
    if (edge(SpinEditZoneBottom) >= edge(SpinEditZoneTop))
        return {false, tr("Нижний край зоны должен быть ниже верхнего")};
    // Questions are asked only while the output runs, and not during a load, when a message box
    // would appear for values nobody typed.
    if (!outputs_.armed() || loading_)
        return {};
    const int old = valueInEffect(field);
    QString question;
    // Only an edge moving outwards asks: left or bottom going down, right or top going up.
    // Shrinking the zone passes silently. For the point rate the limit is a factor of two, itself
    // excluded: from 30000, the values 15000 and 60000 pass, while 14999 and 60001 ask. The 64-bit
    // products keep the doubling from overflowing.
    if ((field == SpinEditZoneLeft || field == SpinEditZoneBottom) ? value < old
        : (field == SpinEditZoneRight || field == SpinEditZoneTop) ? value > old
                                                                     : false)
        question = tr("Вывод включён, а зона станет больше (было %1 %, станет %2 %): луч попадёт туда, "
                      "куда зона его не пускала. Изменить зону?")
                       .arg(old)
                       .arg(value);
    else if (field == SpinEditPointRate && (int64_t(value) > 2 * int64_t(old) || 2 * int64_t(value) < old))
        question = tr("Вывод включён, а частота точек изменится больше чем вдвое (было %1, станет %2 точек в "
                      "секунду). Изменить частоту?")
                       .arg(old)
                       .arg(value);
    // An answer other than Yes refuses the value with an empty reason: the user has just declined
    // it, so the hint has nothing to explain.
    if (!question.isEmpty()
        && ShowMessage(this, MessageKind::Confirmation, question, {MessageButton::No, MessageButton::Yes})
               != MessageButton::Yes)
        return {false, QString()};
    return {};
}

// The hint has room for one reason, so the first refused field found gives it. With no field
// refused the text stays empty and the label is cleared, which is how an old reason disappears.
void TLaserOutputForm::showRefusals()
{
    QString why;
    for (const WholeValueField* f : findChildren<WholeValueField*>())
        if (f->refused()) {
            why = f->refusal();
            break;
        }
    LabelFieldHint->setText(why);
}
