/*
 * Holds the single static table of the output window's number fields and finds a row in it by
 * control name. The window looks rows up by name while it builds its fields, then walks the whole
 * table to load and save them, so a field must have its row here before the window can build or
 * store it.
 */
#include "ui/windows/laser_output_bindings.h"

#include <QtGlobal>

const std::vector<OutputFieldBinding>& OutputFieldBindings()
{
    // Built on the first call and kept until the program ends, so pointers to its rows stay good.
    // QT_TRANSLATE_NOOP only marks a caption for the translators; the translation itself happens
    // where the label is made.
    static const std::vector<OutputFieldBinding> table = {
        {"SpinEditPointRate", QT_TRANSLATE_NOOP("TLaserOutputForm", "Точек в секунду"), "pointRate", 1000, 100000, 30000},
        {"SpinEditScanSize", QT_TRANSLATE_NOOP("TLaserOutputForm", "Размер, %"), "scanSize", 1, 100, 100},
        {"SpinEditZoneLeft", QT_TRANSLATE_NOOP("TLaserOutputForm", "Зона: левый край, %"), "zoneLeft", -100, 100, -100},
        {"SpinEditZoneRight", QT_TRANSLATE_NOOP("TLaserOutputForm", "Зона: правый край, %"), "zoneRight", -100, 100, 100},
        {"SpinEditZoneBottom", QT_TRANSLATE_NOOP("TLaserOutputForm", "Зона: нижний край, %"), "zoneBottom", -100, 100,
         -100},
        {"SpinEditZoneTop", QT_TRANSLATE_NOOP("TLaserOutputForm", "Зона: верхний край, %"), "zoneTop", -100, 100, 100},
        {"SpinEditBrightness", QT_TRANSLATE_NOOP("TLaserOutputForm", "Яркость, %"), "brightness", 0, 100, 100},
        {"SpinEditColourDelay", QT_TRANSLATE_NOOP("TLaserOutputForm", "Задержка цвета, точек"), "colourDelay", 0, 100,
         0},
        {"SpinEditLitStep", QT_TRANSLATE_NOOP("TLaserOutputForm", "Шаг с лучом"), "litStep", 64, 65535, 2621},
        {"SpinEditBlankStep", QT_TRANSLATE_NOOP("TLaserOutputForm", "Шаг без луча"), "blankStep", 64, 65535, 6554},
        {"SpinEditAnchors", QT_TRANSLATE_NOOP("TLaserOutputForm", "Опорные точки"), "anchorPoints", 1, 100, 8},
        {"SpinEditDwell", QT_TRANSLATE_NOOP("TLaserOutputForm", "Задержка на развороте, мкс"), "dwell180", 0, 10000,
         330},
        {"SpinEditCornerAngle", QT_TRANSLATE_NOOP("TLaserOutputForm", "Угол без задержки, град"), "cornerAngle", 0, 180,
         30},
    };
    return table;
}

const OutputFieldBinding* OutputFieldBindingOf(const QString& control)
{
    // The comparison is exact and case-sensitive. The address handed out points into the static
    // table, so the caller must not free it.
    for (const OutputFieldBinding& b : OutputFieldBindings())
        if (control == QLatin1String(b.control))
            return &b;
    return nullptr;
}
