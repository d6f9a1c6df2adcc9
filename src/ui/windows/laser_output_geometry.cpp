// The laser output window's part for several outputs and for where the beam
// may go: the further outputs (added from the device list, each armed on its
// own and given the fields' profile), the ILDA test pattern, the keystone's
// four corners typed in device units and the blind zones typed as polygons.
// Every value reaches the output only whole: a corner field through its
// WholeValueField, a blind zone only when it is added.
#include "ui/windows/laser_output_form.h"

#include "core/app_settings.h"
#include "core/store.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/laser_output_picture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

// Listed round the quadrilateral, in the order of RestingCorners and of the pairs in
// SpinEditCorner: index k means the same corner in all three, so none can be reordered alone.
// QT_TRANSLATE_NOOP only marks the texts; tr(CornerNames[k]) translates them when the labels are
// made.
const char* const CornerNames[4] = {QT_TRANSLATE_NOOP("TLaserOutputForm", "Нижний левый"),
                                    QT_TRANSLATE_NOOP("TLaserOutputForm", "Нижний правый"),
                                    QT_TRANSLATE_NOOP("TLaserOutputForm", "Верхний правый"),
                                    QT_TRANSLATE_NOOP("TLaserOutputForm", "Верхний левый")};

// "x y; x y; x y ..." in device units: at least three points, each in range.
std::optional<std::vector<DevicePos>> ParsePolygon(const QString& text)
{
    // One bad pair refuses the whole text, so a caller gets every point or nothing. SkipEmptyParts
    // lets a ";" right at the end pass: "0 0; 10 0; 0 10;" is three points.
    std::vector<DevicePos> polygon;
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Blanks, commas or both part the two numbers: "10 20" and "10, 20" read the same, while
        // "10 20 30" gives three parts and is refused.
        const QStringList xy = pair.trimmed().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        if (xy.size() != 2)
            return std::nullopt;
        bool okX = false, okY = false;
        const int x = xy[0].toInt(&okX), y = xy[1].toInt(&okY);
        // toInt clears its flag for a fraction such as "1.5" and for anything that is not a
        // number. The limits are those of a signed 16-bit value, the same as the corner fields
        // have.
        if (!okX || !okY || x < -32768 || x > 32767 || y < -32768 || y > 32767)
            return std::nullopt;
        polygon.push_back({double(x), double(y)});
    }
    // Empty text ends here too: it yields no pairs, hence no points.
    if (polygon.size() < 3)
        return std::nullopt;
    return polygon;
}

// The inverse of ParsePolygon, used both for the list's rows and for the saved settings. The casts
// to int matter: a point drawn with the mouse may have a fraction, and ParsePolygon would refuse
// "10.5" when the settings are read back.
QString PolygonText(const BlindZone& z)
{
    QStringList points;
    for (const DevicePos& p : z.polygon)
        points << QStringLiteral("%1 %2").arg(int(p.x)).arg(int(p.y));
    return points.join(QStringLiteral("; "));
}

} // namespace

// Makes the widgets first and connects the buttons and the picture's signals after them. Each
// number field gets a WholeValueField with three callbacks: a judge that may refuse the value,
// what to do once it is taken, and the display of a refusal.
void TLaserOutputForm::buildGeometryBox()
{
    auto* box = new QGroupBox(tr("Выходы и геометрия "), this);
    box->setObjectName(QStringLiteral("GroupBoxGeometry"));
    box->setGeometry(904, 4, 322, 490);

    ListBoxOutputs = new QListWidget(box);
    ListBoxOutputs->setObjectName(QStringLiteral("ListBoxOutputs"));
    ListBoxOutputs->setGeometry(8, 20, 306, 60);
    ComboBoxOutputDevice = new QComboBox(box);
    ComboBoxOutputDevice->setObjectName(QStringLiteral("ComboBoxOutputDevice"));
    ComboBoxOutputDevice->setGeometry(8, 84, 306, 22);
    SpeedButtonAddOutput = new TSpeedButton(QStringLiteral("SpeedButtonAddOutput"), tr("Добавить выход"),
                                            tr("Ещё один выход на устройство, выбранное над кнопкой"), box);
    SpeedButtonAddOutput->setGeometry(8, 110, 150, 22);
    SpeedButtonRemoveOutput =
        new TSpeedButton(QStringLiteral("SpeedButtonRemoveOutput"), tr("Убрать выход"), tr("Выключить и убрать выход"), box);
    SpeedButtonRemoveOutput->setGeometry(164, 110, 150, 22);
    CheckBoxOutputArm = new TCheckBox(QStringLiteral("CheckBoxOutputArm"), tr("Выход включён"), false, box);
    CheckBoxOutputArm->setGeometry(8, 136, 150, 20);
    SpeedButtonOutputProfile =
        new TSpeedButton(QStringLiteral("SpeedButtonOutputProfile"), tr("Дать настройки"),
                         tr("Выбранный выход получает настройки оптимизатора и геометрии из этого окна"), box);
    SpeedButtonOutputProfile->setGeometry(164, 136, 150, 22);

    CheckBoxTestPattern = new TCheckBox(QStringLiteral("CheckBoxTestPattern"), tr("Тестовая картинка ILDA"), false, box);
    CheckBoxTestPattern->setGeometry(8, 162, 190, 20);
    ComboBoxTestPatternRate = new QComboBox(box);
    ComboBoxTestPatternRate->setObjectName(QStringLiteral("ComboBoxTestPatternRate"));
    // The rate travels as the item's data, which addGeometry reads with currentData; the caption
    // is never parsed.
    ComboBoxTestPatternRate->addItem(tr("12 000 точек/с"), TestPatternSlow);
    ComboBoxTestPatternRate->addItem(tr("30 000 точек/с"), TestPatternFast);
    ComboBoxTestPatternRate->setCurrentIndex(1);
    ComboBoxTestPatternRate->setGeometry(200, 162, 114, 22);

    QLabel* corners = MakeLabel(QString(), tr("Углы выхода (единицы устройства, X и Y):"), box);
    corners->setGeometry(8, 188, 306, 18);
    for (int k = 0; k < 4; ++k) {
        QLabel* name = MakeLabel(QString(), tr(CornerNames[k]), box);
        name->setGeometry(8, 208 + k * 22, 130, 20);
        for (int axis = 0; axis < 2; ++axis) {
            const DevicePos resting = RestingCorners[std::size_t(k)];
            // The names run from SpinEditCorner0X to SpinEditCorner3Y. loadGeometrySettings and
            // saveGeometrySettings use the object names as keys, so a renamed field loses its
            // saved value.
            auto* edit = new TSpinEdit(QStringLiteral("SpinEditCorner%1%2").arg(k).arg(axis ? 'Y' : 'X'), -32768, 32767,
                                       int(axis ? resting.y : resting.x), QString(), box);
            edit->setGeometry(140 + axis * 88, 208 + k * 22, 84, 20);
            // X at the even places, Y at the odd ones: the top right corner (k = 2) has X at 4 and
            // Y at 5. cornersInEffect and both places that set all eight fields undo this with k /
            // 2 and k % 2.
            SpinEditCorner[std::size_t(2 * k + axis)] = edit;
            new WholeValueField(
                edit, [this, edit](int v) { return judgeCorner(edit, v); },
                [this] {
                    // Quiet while all eight fields are being set from a drop or from the settings;
                    // otherwise the output would be given up to eight half-changed shapes.
                    // takeDroppedCorners calls OptimiserChange itself once all are in.
                    if (!droppingCorners_)
                        OptimiserChange();
                },
                [this](const QString&) { showRefusals(); });
        }
    }

    QLabel* blind = MakeLabel(QString(), tr("Слепые зоны (точки «x y» через «;»):"), box);
    blind->setGeometry(8, 298, 306, 18);
    ListBoxBlindZones = new QListWidget(box);
    ListBoxBlindZones->setObjectName(QStringLiteral("ListBoxBlindZones"));
    ListBoxBlindZones->setGeometry(8, 318, 306, 66);
    EditBlindZone = new QLineEdit(box);
    EditBlindZone->setObjectName(QStringLiteral("EditBlindZone"));
    EditBlindZone->setPlaceholderText(tr("-5000 -5000; 5000 -5000; 0 5000"));
    EditBlindZone->setGeometry(8, 388, 306, 22);
    QLabel* dim = MakeLabel(QString(), tr("Приглушить на, %:"), box);
    dim->setGeometry(8, 414, 130, 20);
    // loadGeometrySettings accepts the same range of 1 to 100 and drops a saved zone outside it,
    // so the two must change together.
    SpinEditBlindDim = new TSpinEdit(QStringLiteral("SpinEditBlindDim"), 1, 100, 100,
                                     tr("100 % гасит луч в зоне, меньше приглушает его"), box);
    SpinEditBlindDim->setGeometry(140, 414, 84, 20);
    SpeedButtonAddBlindZone = new TSpeedButton(QStringLiteral("SpeedButtonAddBlindZone"), tr("Добавить зону"),
                                               tr("Добавить слепую зону из этих точек"), box);
    SpeedButtonAddBlindZone->setGeometry(8, 440, 150, 22);
    SpeedButtonRemoveBlindZone = new TSpeedButton(QStringLiteral("SpeedButtonRemoveBlindZone"), tr("Убрать зону"),
                                                  tr("Убрать выбранную слепую зону"), box);
    SpeedButtonRemoveBlindZone->setGeometry(164, 440, 150, 22);
    LabelGeometryHint = MakeLabel(QStringLiteral("LabelGeometryHint"), QString(), box);
    LabelGeometryHint->setGeometry(8, 466, 306, 18);
    LabelGeometryHint->setStyleSheet(QStringLiteral("QLabel { color: #d00000; }"));

    OutputPicture = new TOutputPicture(this);
    OutputPicture->setGeometry(990, 498, 236, 236);
    CheckBoxScannerView = new TCheckBox(QStringLiteral("CheckBoxScannerView"), tr("Как рисуют сканеры"), false, this);
    CheckBoxScannerView->setGeometry(780, 500, 200, 20);
    TimerPicture = new QTimer(this);
    TimerPicture->setObjectName(QStringLiteral("TimerPicture"));
    // Ten redraws a second, and only while the scanners' view is ticked: the trace follows the
    // running frame, whereas the rest of the picture changes only with the settings.
    TimerPicture->setInterval(100);
    connect(TimerPicture, &QTimer::timeout, this, [this] { refreshPicture(); });
    CheckBoxScannerView->onClick([this] {
        if (CheckBoxScannerView->isChecked())
            TimerPicture->start();
        else
            TimerPicture->stop();
        // Needed after stopping as well: with the box unticked refreshPicture hands over an empty
        // trace, which takes the last one off the picture.
        refreshPicture();
    });
    const auto tuning = [&](const char* name, const char* caption, int low, int high, int value, int y) {
        QLabel* text = MakeLabel(QString(), tr(caption), this);
        text->setGeometry(560, y, 150, 20);
        auto* edit = new TSpinEdit(QString::fromLatin1(name), low, high, value, QString(), this);
        edit->setGeometry(712, y, 64, 20);
        // These callbacks outlive the call that makes them, so they capture only the window and
        // none of the locals that the outer lambda holds by reference.
        new WholeValueField(
            edit, [](int) { return WholeValueField::Verdict{}; }, [this] { OptimiserChange(); },
            [this](const QString&) { showRefusals(); });
        return edit;
    };
    SpinEditScannerSettling = tuning("SpinEditScannerSettling", QT_TR_NOOP("Успокоение сканеров, мкс"), 20, 5000,
                                     int(ScannerTuning{}.settlingMicros), 526);
    // The field holds whole percent and addGeometry divides by 100 again. lround rather than a
    // cast, because a product may fall just short: 0.29 * 100 is 28.999999999999996 in doubles,
    // which a cast would turn into 28.
    SpinEditScannerDamping = tuning("SpinEditScannerDamping", QT_TR_NOOP("Демпфирование, %"), 10, 300,
                                    int(std::lround(ScannerTuning{}.damping * 100)), 550);
    // The part of the show this output draws: the whole frame, or a rectangle
    // in percent of the show's half width and height (Y up, as the zone's).
    auto* area = new QGroupBox(tr("Часть фильма на этом выходе "), this);
    area->setObjectName(QStringLiteral("GroupBoxArea"));
    area->setGeometry(4, 498, 540, 76);
    CheckBoxWholeArea = new TCheckBox(QStringLiteral("CheckBoxWholeArea"), tr("Весь кадр"), true, area);
    CheckBoxWholeArea->setGeometry(8, 20, 120, 20);
    const char* const areaCaptions[4] = {QT_TR_NOOP("Левый край, %"), QT_TR_NOOP("Правый край, %"),
                                         QT_TR_NOOP("Нижний край, %"), QT_TR_NOOP("Верхний край, %")};
    const char* const areaNames[4] = {"SpinEditAreaLeft", "SpinEditAreaRight", "SpinEditAreaBottom", "SpinEditAreaTop"};
    const int areaStart[4] = {-100, 100, -100, 100};
    for (int k = 0; k < 4; ++k) {
        const int column = k % 2, line = k / 2;
        QLabel* text = MakeLabel(QString(), tr(areaCaptions[k]), area);
        text->setGeometry(136 + column * 200, 20 + line * 24, 120, 20);
        auto* edit = new TSpinEdit(QString::fromLatin1(areaNames[k]), -100, 100, areaStart[k], QString(), area);
        edit->setGeometry(260 + column * 200, 20 + line * 24, 64, 20);
        SpinEditArea[std::size_t(k)] = edit;
        new WholeValueField(
            edit, [this, edit](int v) { return judgeArea(edit, v); }, [this] { OptimiserChange(); },
            [this](const QString&) { showRefusals(); });
    }
    CheckBoxWholeArea->onClick([this] { OptimiserChange(); });

    connect(OutputPicture, &TOutputPicture::cornersDropped, this, [this](const Corners& c) { takeDroppedCorners(c); });
    // A zone reaches the output when it is closed, a moved point when it is dropped.
    connect(OutputPicture, &TOutputPicture::zoneDrawn, this, [this](const std::vector<DevicePos>& polygon) {
        // The zone takes the dimming in effect at the moment it is closed. Changing the field
        // later leaves the zones already made as they are.
        blindZones_.push_back(BlindZone{polygon, valueInEffect(SpinEditBlindDim)});
        showBlindZones();
        OptimiserChange();
    });
    connect(OutputPicture, &TOutputPicture::zoneMoved, this, [this](int z, const std::vector<DevicePos>& polygon) {
        // The index counts in the order of blindZones_, as refreshPicture hands them over. It is
        // checked because indexing or erasing past the end of a vector is undefined.
        if (z < 0 || z >= int(blindZones_.size()))
            return;
        // Only the shape is replaced; the zone keeps its own dimming.
        blindZones_[std::size_t(z)].polygon = polygon;
        showBlindZones();
        OptimiserChange();
    });
    connect(OutputPicture, &TOutputPicture::zoneRemoved, this, [this](int z) {
        if (z < 0 || z >= int(blindZones_.size()))
            return;
        blindZones_.erase(blindZones_.begin() + z);
        showBlindZones();
        OptimiserChange();
    });
    connect(OutputPicture, &TOutputPicture::warpDropped, this, [this](const GridWarp& w) {
        // The size field and the point fields describe warp_, so a grid of another size would
        // leave them speaking of points that are not there. Such a drop changes nothing.
        if (!UsableWarp(w) || w.columns != warp_.columns || w.rows != warp_.rows)
            return;
        warp_ = w;
        showWarpNode();
        OptimiserChange();
    });
    // Comes after the corner fields, the picture and CheckBoxScannerView have been made: it ends
    // in showWarpNode, which calls refreshPicture, and that reads all of them.
    buildWarpControls();

    SpeedButtonAddOutput->onClick([this] { SpeedButtonAddOutputClick(); });
    SpeedButtonRemoveOutput->onClick([this] { SpeedButtonRemoveOutputClick(); });
    CheckBoxOutputArm->onClick([this] { CheckBoxOutputArmClick(); });
    SpeedButtonOutputProfile->onClick([this] { SpeedButtonOutputProfileClick(); });
    CheckBoxTestPattern->onClick([this] { OptimiserChange(); });
    // activated comes only from the user's choice, not from setCurrentIndex, so setting the box
    // from code does not count as a change of the settings.
    connect(ComboBoxTestPatternRate, &QComboBox::activated, this, [this] { OptimiserChange(); });
    SpeedButtonAddBlindZone->onClick([this] { SpeedButtonAddBlindZoneClick(); });
    SpeedButtonRemoveBlindZone->onClick([this] {
        const int row = ListBoxBlindZones->currentRow();
        if (row < 0 || row >= int(blindZones_.size()))
            return;
        blindZones_.erase(blindZones_.begin() + row);
        showBlindZones();
        OptimiserChange();
    });
    // Another row means another output for CheckBoxOutputArm to show. showOutputs refills this
    // same list, and blocks its signals meanwhile.
    connect(ListBoxOutputs, &QListWidget::currentRowChanged, this, [this] { showOutputs(); });
    connect(&outputs_, &LaserOutputs::linkStateChanged, this, [this] { showOutputs(); });
}

Corners TLaserOutputForm::cornersInEffect(const TSpinEdit* field, int value) const
{
    // Builds the shape as it would be if the field were given the new value, so that a judge can
    // look at it before anything changes. With nullptr no field matches and the value is ignored.
    // Index 5 fills c[2].y, the top right corner's Y.
    Corners c;
    for (std::size_t k = 0; k < 8; ++k) {
        const TSpinEdit* e = SpinEditCorner[k];
        const double v = e == field ? value : valueInEffect(e);
        (k % 2 ? c[k / 2].y : c[k / 2].x) = v;
    }
    return c;
}

WholeValueField::Verdict TLaserOutputForm::judgeCorner(const TSpinEdit* field, int value)
{
    if (droppingCorners_)
        return {}; // the pair was judged whole before it was set
    // One typed number is judged with the seven others in effect. With the bottom corners at X
    // -30000 and 30000, typing 31000 for the left one puts it past the right one; the outline then
    // turns both ways and is not convex.
    if (!UsableCorners(cornersInEffect(field, value)))
        return {false, tr("Углы выхода должны образовать выпуклый четырёхугольник")};
    return {};
}

WholeValueField::Verdict TLaserOutputForm::judgeArea(const TSpinEdit* field, int value)
{
    // The edge being typed counts with its new value, the other three with the values in effect.
    const auto edge = [&](std::size_t k) { return SpinEditArea[k] == field ? value : valueInEffect(SpinEditArea[k]); };
    // Equal edges are refused too, so the part never has zero width; the next test does the same
    // for its height.
    if (edge(0) >= edge(1))
        return {false, tr("Левый край части должен быть левее правого")};
    if (edge(2) >= edge(3))
        return {false, tr("Нижний край части должен быть ниже верхнего")};
    return {};
}

// Fills the geometry's share of the settings and leaves the other members of s alone. Numbers are
// read through valueInEffect, so a half-typed or refused text does not get in.
void TLaserOutputForm::addGeometry(OptimiserSettings& s) const
{
    constexpr int32_t UnitsPerPercent = 10000000; // the show's edge, 1e9, at 100 %
    s.area.whole = CheckBoxWholeArea->isChecked();
    // 100 percent gives 1,000,000,000, which still fits in int32_t; -50 gives -500,000,000. The
    // fields' range of -100 to 100 is what keeps the product from overflowing.
    s.area.left = valueInEffect(SpinEditArea[0]) * UnitsPerPercent;
    s.area.right = valueInEffect(SpinEditArea[1]) * UnitsPerPercent;
    // The sign turns over, so in the settings the bottom is the larger number: the full height is
    // bottom 1e9 and top -1e9.
    s.area.bottom = -valueInEffect(SpinEditArea[2]) * UnitsPerPercent; // the store's Y grows downwards
    s.area.top = -valueInEffect(SpinEditArea[3]) * UnitsPerPercent;
    s.correction.corners = cornersInEffect(nullptr, 0);
    // Unticked, the output gets a default grid while warp_ keeps its points, so ticking the box
    // again brings them back.
    s.correction.warp = CheckBoxWarp->isChecked() ? warp_ : GridWarp{};
    s.blindZones = blindZones_;
    s.testPattern = CheckBoxTestPattern->isChecked();
    s.testPatternRate = ComboBoxTestPatternRate->currentData().toInt();
    s.scanner = ScannerTuning{double(valueInEffect(SpinEditScannerSettling)), valueInEffect(SpinEditScannerDamping) / 100.0};
}

// Runs after the controls are built, since it fills them. The corners, the area and the grid are
// each read into locals, judged as a whole and only then put into the fields; a group that fails
// leaves its fields alone. A missing key falls back to the field's present value, so a first run
// keeps the starting ones.
void TLaserOutputForm::loadGeometrySettings()
{
    QSettings& st = AppSettings();
    const QString group = QStringLiteral("LaserOutput/");
    // Corners that would fold the picture are not taken back.
    Corners corners;
    for (std::size_t k = 0; k < 8; ++k)
        (k % 2 ? corners[k / 2].y : corners[k / 2].x) =
            st.value(group + SpinEditCorner[k]->objectName(), SpinEditCorner[k]->value()).toInt();
    if (UsableCorners(corners)) {
        droppingCorners_ = true; // judged whole above
        for (std::size_t k = 0; k < 8; ++k)
            SpinEditCorner[k]->setValue(int(k % 2 ? corners[k / 2].y : corners[k / 2].x));
        droppingCorners_ = false;
    }
    for (TSpinEdit* e : {SpinEditScannerSettling, SpinEditScannerDamping})
        e->setValue(st.value(group + e->objectName(), e->value()).toInt());
    int area[4];
    // Clamped before the comparison below, so that it judges what the fields can really hold:
    // saved edges of 120 and 150 both become 100 and are then refused as equal.
    for (std::size_t k = 0; k < 4; ++k)
        area[k] = std::clamp(st.value(group + SpinEditArea[k]->objectName(), SpinEditArea[k]->value()).toInt(), -100, 100);
    if (area[0] < area[1] && area[2] < area[3]) {
        // Widest first, so that no edge is judged against an old one it would cross.
        for (std::size_t k = 0; k < 4; ++k)
            SpinEditArea[k]->setValue(k % 2 ? 100 : -100);
        // Saved edges 70 and 90 pass this way: 70 is judged against 100, then 90 against 70. Set
        // straight over old edges of 20 and 60, the 70 would have been refused.
        for (std::size_t k = 0; k < 4; ++k)
            SpinEditArea[k]->setValue(area[k]);
    }
    CheckBoxWholeArea->setChecked(st.value(group + QStringLiteral("wholeArea"), true).toBool());
    blindZones_.clear();
    for (const QString& line : st.value(group + QStringLiteral("blindZones")).toStringList()) {
        // A line is the dimming, a bar and the points: "50|0 0; 10 0; 0 10". Without a bar indexOf
        // gives -1 and left(-1) returns the whole text, which is why bar > 0 is tested before the
        // zone is taken.
        const int bar = line.indexOf(QLatin1Char('|'));
        bool ok = false;
        const int dim = line.left(bar).toInt(&ok);
        const std::optional<std::vector<DevicePos>> polygon = ParsePolygon(line.mid(bar + 1));
        // A line that does not read is skipped on its own; the other zones still come back.
        if (bar > 0 && ok && dim >= 1 && dim <= 100 && polygon)
            blindZones_.push_back(BlindZone{*polygon, dim});
    }
    showBlindZones();
    // The grid: taken back only whole, of a size the window offers.
    const QStringList nodes = st.value(group + QStringLiteral("warpNodes")).toStringList();
    const int size = st.value(group + SpinEditWarpSize->objectName(), SpinEditWarpSize->value()).toInt();
    const bool smooth = st.value(group + QStringLiteral("warpSmooth"), false).toBool();
    // Set ahead of the size, because warpChanged takes the grid's kind from this box.
    ComboBoxWarpKind->setCurrentIndex(smooth ? 1 : 0);
    if (size >= GridWarp::MinSize && size <= GridWarp::MaxSize) {
        // A new size can run warpChanged, which puts a resting grid into warp_. The saved points
        // are therefore stored in warp_ only further down, after this.
        SpinEditWarpSize->setValue(size);
        GridWarp w = GridWarp::Identity(size, size, smooth ? GridWarp::Kind::Smooth : GridWarp::Kind::Bilinear);
        // Two numbers for each point, X then Y: a grid of 3 by 3 needs 18 strings. Any other count
        // means the points belong to another size, and none is read.
        bool whole = nodes.size() == qsizetype(2 * w.nodes.size());
        for (std::size_t k = 0; whole && k < w.nodes.size(); ++k) {
            bool okX = false, okY = false;
            const DevicePos p{nodes[qsizetype(2 * k)].toDouble(&okX), nodes[qsizetype(2 * k + 1)].toDouble(&okY)};
            whole = okX && okY && std::isfinite(p.x) && std::isfinite(p.y);
            w.nodes[k] = p;
        }
        // By now w may hold some of the saved points, so it is made anew rather than used half
        // filled. The kind is kept.
        if (!whole)
            w = GridWarp::Identity(size, size, w.kind);
        warp_ = w;
    }
    // A grid that UsableWarp rejects stays in the window but is left switched off.
    CheckBoxWarp->setChecked(st.value(group + QStringLiteral("warpOn"), false).toBool() && UsableWarp(warp_));
    showWarpNode();
}

// Writes what loadGeometrySettings reads, under the same keys. It saves the values in effect, so a
// text still being typed is not stored.
void TLaserOutputForm::saveGeometrySettings() const
{
    QSettings& st = AppSettings();
    const QString group = QStringLiteral("LaserOutput/");
    for (const TSpinEdit* e : SpinEditCorner)
        st.setValue(group + e->objectName(), valueInEffect(e));
    for (const TSpinEdit* e : {SpinEditScannerSettling, SpinEditScannerDamping})
        st.setValue(group + e->objectName(), valueInEffect(e));
    for (const TSpinEdit* e : SpinEditArea)
        st.setValue(group + e->objectName(), valueInEffect(e));
    st.setValue(group + QStringLiteral("wholeArea"), CheckBoxWholeArea->isChecked());
    QStringList zones;
    for (const BlindZone& z : blindZones_)
        zones << QString::number(z.dimPercent) + QLatin1Char('|') + PolygonText(z);
    st.setValue(group + QStringLiteral("blindZones"), zones);
    st.setValue(group + QStringLiteral("warpOn"), CheckBoxWarp->isChecked());
    st.setValue(group + QStringLiteral("warpSmooth"), ComboBoxWarpKind->currentIndex() == 1);
    // Taken from the grid and not from its field, so the saved size agrees with the number of
    // points saved below. One number is enough because the window makes its grids square.
    st.setValue(group + SpinEditWarpSize->objectName(), warp_.columns);
    QStringList nodes; // exactly: a resting grid's points lie between whole units
    // Seventeen significant digits bring a double back exactly.
    for (const DevicePos& p : warp_.nodes)
        nodes << QString::number(p.x, 'g', 17) << QString::number(p.y, 'g', 17);
    st.setValue(group + QStringLiteral("warpNodes"), nodes);
}

// The column and row fields choose a point of the grid, and the X and Y fields show it and move
// it. showWarpNode carries the point to the fields and takeWarpNode carries it back.
void TLaserOutputForm::buildWarpControls()
{
    CheckBoxDrawBlindZone = new TCheckBox(QStringLiteral("CheckBoxDrawBlindZone"),
                                          tr("Рисовать слепую зону мышью на картинке выхода"), false, this);
    CheckBoxDrawBlindZone->setGeometry(8, 580, 420, 20);
    CheckBoxDrawBlindZone->setToolTip(tr("Щелчки ставят точки зоны, щелчок по первой точке замыкает её, Esc отменяет; "
                                         "точки зон перетаскиваются, правый щелчок в зоне убирает её"));
    CheckBoxDrawBlindZone->onClick([this] { OutputPicture->setDrawing(CheckBoxDrawBlindZone->isChecked()); });

    CheckBoxWarp = new TCheckBox(QStringLiteral("CheckBoxWarp"), tr("Сетка искажения"), false, this);
    CheckBoxWarp->setGeometry(8, 606, 150, 20);
    ComboBoxWarpKind = new QComboBox(this);
    ComboBoxWarpKind->setObjectName(QStringLiteral("ComboBoxWarpKind"));
    ComboBoxWarpKind->addItem(tr("Линейная"));
    ComboBoxWarpKind->addItem(tr("Плавная"));
    ComboBoxWarpKind->setGeometry(160, 604, 110, 22);
    QLabel* size = MakeLabel(QString(), tr("Точек на сторону"), this);
    size->setGeometry(280, 606, 130, 20);
    SpinEditWarpSize = new TSpinEdit(QStringLiteral("SpinEditWarpSize"), GridWarp::MinSize, GridWarp::MaxSize,
                                     GridWarp::MinSize, QString(), this);
    SpinEditWarpSize->setGeometry(412, 606, 60, 20);
    new WholeValueField(
        SpinEditWarpSize, [](int) { return WholeValueField::Verdict{}; }, [this] { warpChanged(); },
        [this](const QString&) { showRefusals(); });

    QLabel* node = MakeLabel(QString(), tr("Точка сетки: столбец, строка"), this);
    node->setGeometry(8, 632, 200, 20);
    const auto field = [&](const char* name, int low, int high, int value, int x, int width) {
        auto* edit = new TSpinEdit(QString::fromLatin1(name), low, high, value, QString(), this);
        edit->setGeometry(x, 632, width, 20);
        return edit;
    };
    // Counted from 1 for the user; showWarpNode and takeWarpNode subtract 1. The field's limit is
    // the largest grid allowed, so the judge below has to refuse a column or row the present grid
    // lacks.
    SpinEditWarpColumn = field("SpinEditWarpColumn", 1, GridWarp::MaxSize, 1, 210, 50);
    SpinEditWarpRow = field("SpinEditWarpRow", 1, GridWarp::MaxSize, 1, 264, 50);
    QLabel* xy = MakeLabel(QString(), tr("X, Y"), this);
    xy->setGeometry(322, 632, 36, 20);
    SpinEditWarpX = field("SpinEditWarpX", -32768, 32767, -32767, 360, 76);
    SpinEditWarpY = field("SpinEditWarpY", -32768, 32767, -32767, 440, 76);
    for (TSpinEdit* e : {SpinEditWarpColumn, SpinEditWarpRow})
        new WholeValueField(
            e,
            [this](int v) {
                // The same test serves the rows, since the grid has as many rows as columns.
                return v <= warp_.columns ? WholeValueField::Verdict{}
                                          : WholeValueField::Verdict{false, tr("В сетке нет такой точки")};
            },
            [this] { showWarpNode(); }, [this](const QString&) { showRefusals(); });
    for (TSpinEdit* e : {SpinEditWarpX, SpinEditWarpY})
        new WholeValueField(
            e, [](int) { return WholeValueField::Verdict{}; },
            [this] {
                // Without this, showing a point would also write it: setting X would run
                // takeWarpNode with the new X and the previous point's Y, and the rounded numbers
                // would replace the exact ones.
                if (!showingWarp_)
                    takeWarpNode();
            },
            [this](const QString&) { showRefusals(); });

    CheckBoxWarp->onClick([this] {
        warpChanged();
        // Needed for unticking: warpChanged then only redraws the picture, and this call is what
        // takes the grid off the output.
        OptimiserChange();
    });
    connect(ComboBoxWarpKind, &QComboBox::activated, this, [this] {
        // Only the way between the points changes; moved points stay where they are.
        warp_.kind = ComboBoxWarpKind->currentIndex() == 1 ? GridWarp::Kind::Smooth : GridWarp::Kind::Bilinear;
        OptimiserChange();
    });
    // Made to the size its field starts with, before the first showWarpNode reads a point from it.
    warp_ = GridWarp::Identity(GridWarp::MinSize, GridWarp::MinSize);
    showWarpNode();
}

void TLaserOutputForm::warpChanged()
{
    const int size = valueInEffect(SpinEditWarpSize);
    const GridWarp::Kind kind = ComboBoxWarpKind->currentIndex() == 1 ? GridWarp::Kind::Smooth : GridWarp::Kind::Bilinear;
    // Points of one size have no place in a grid of another, so a new size starts at rest. With
    // the same size the moved points are kept, which lets CheckBoxWarp call this without losing
    // them.
    if (warp_.columns != size || warp_.rows != size)
        warp_ = GridWarp::Identity(size, size, kind);
    warp_.kind = kind;
    showWarpNode();
    // With the grid off addGeometry passes a default one whatever warp_ holds, so only the picture
    // needs to follow.
    if (CheckBoxWarp->isChecked())
        OptimiserChange();
    else
        refreshPicture();
}

void TLaserOutputForm::showWarpNode()
{
    // The fields may still name a point of a larger grid: after going from 5 points a side to 3,
    // column 5 shows column 3. Without the limit the index would run past the nodes. A grid with
    // no points gives -1 and is left alone.
    const int i = std::min(valueInEffect(SpinEditWarpColumn), warp_.columns) - 1;
    const int j = std::min(valueInEffect(SpinEditWarpRow), warp_.rows) - 1;
    if (i < 0 || j < 0)
        return;
    // Stored row after row: in a grid 3 wide, column 2 of row 3 is i = 1, j = 2, hence node 7.
    const DevicePos p = warp_.nodes[std::size_t(j * warp_.columns + i)];
    showingWarp_ = true; // shown, not typed: nothing to take
    SpinEditWarpX->setValue(int(std::lround(p.x)));
    SpinEditWarpY->setValue(int(std::lround(p.y)));
    showingWarp_ = false;
    refreshPicture();
}

void TLaserOutputForm::takeWarpNode()
{
    const int i = valueInEffect(SpinEditWarpColumn) - 1, j = valueInEffect(SpinEditWarpRow) - 1;
    if (i < 0 || j < 0 || i >= warp_.columns || j >= warp_.rows)
        return;
    // Both numbers come from the fields, so moving a point by X also sets its Y to the rounded one
    // on show: (100.4, 200.6) with X typed as 150 becomes (150, 201).
    warp_.nodes[std::size_t(j * warp_.columns + i)] =
        DevicePos{double(valueInEffect(SpinEditWarpX)), double(valueInEffect(SpinEditWarpY))};
    if (CheckBoxWarp->isChecked())
        OptimiserChange();
    else
        refreshPicture();
}

void TLaserOutputForm::SpeedButtonAddBlindZoneClick()
{
    const std::optional<std::vector<DevicePos>> polygon = ParsePolygon(EditBlindZone->text());
    // A refused text stays in the field to be corrected, and neither the zones nor the output
    // change.
    if (!polygon) {
        LabelGeometryHint->setText(tr("Нужны хотя бы три точки «x y» от -32768 до 32767"));
        return;
    }
    LabelGeometryHint->clear();
    blindZones_.push_back(BlindZone{*polygon, valueInEffect(SpinEditBlindDim)});
    EditBlindZone->clear();
    showBlindZones();
    OptimiserChange();
}

// Row k stands for blindZones_[k], and the remove button erases by the row's number. Every change
// to the vector therefore has to be followed by this.
void TLaserOutputForm::showBlindZones()
{
    ListBoxBlindZones->clear();
    for (const BlindZone& z : blindZones_)
        ListBoxBlindZones->addItem(
            (z.dimPercent >= 100 ? tr("гасит: %1") : tr("приглушает на %2 %: %1").arg(QString::number(z.dimPercent)))
                .arg(PolygonText(z)));
}

void TLaserOutputForm::SpeedButtonAddOutputClick()
{
    // The box is filled from ListBoxDevices row by row, so its index is also the index in rows_.
    // With nothing chosen it is -1.
    const int row = ComboBoxOutputDevice->currentIndex();
    if (row < 0 || row >= int(rows_.size())) {
        LabelGeometryHint->setText(tr("Выберите устройство для выхода"));
        return;
    }
    // The number of the new output, counted from 1, or 0 when none was added.
    const int n = outputs_.addOutput(rows_[std::size_t(row)].first, rows_[std::size_t(row)].second);
    if (n == 0) {
        LabelGeometryHint->setText(tr("Это устройство уже занято другим выходом"));
        return;
    }
    LabelGeometryHint->clear();
    showOutputs();
    // Output n sits in row n - 1. The row exists only once showOutputs has refilled the list, so
    // the choice comes after it.
    ListBoxOutputs->setCurrentRow(n - 1);
}

void TLaserOutputForm::SpeedButtonRemoveOutputClick()
{
    outputs_.removeOutput(ListBoxOutputs->currentRow() + 1);
    showOutputs();
}

void TLaserOutputForm::CheckBoxOutputArmClick()
{
    const int n = ListBoxOutputs->currentRow() + 1;
    if (!CheckBoxOutputArm->isChecked()) {
        outputs_.disarmOutput(n);
    } else if (const ArmRefusal why = outputs_.armOutput(n); why != ArmRefusal::None) {
        LabelGeometryHint->setText(refusalText(why));
    }
    // The tick is read back from the outputs and not left as clicked, so a refused arming unticks
    // the box again while the hint says why.
    showOutputs();
}

void TLaserOutputForm::SpeedButtonOutputProfileClick()
{
    const int n = ListBoxOutputs->currentRow() + 1;
    // With no row chosen currentRow is -1 and n is 0, so nothing is handed over.
    if (n >= 1)
        outputs_.setOutputSettings(n, optimiserSettings());
}

// Rebuilds the device box and the outputs' list from the present state and keeps both choices by
// position. It holds no state of its own, so it can follow a click, a new choice in the list or a
// change of the link alike.
void TLaserOutputForm::showOutputs()
{
    if (!ComboBoxOutputDevice)
        return; // the window is still being built
    // The devices as the list shows them, for the next further output.
    const int device = ComboBoxOutputDevice->currentIndex();
    ComboBoxOutputDevice->clear();
    for (int row = 0; row < ListBoxDevices->count(); ++row)
        ComboBoxOutputDevice->addItem(ListBoxDevices->item(row)->text());
    // The earlier position is limited to the new count: position 3 of a list cut to two entries
    // becomes 1. A -1 matters too, since QComboBox picks the first entry by itself when an empty
    // box is filled.
    ComboBoxOutputDevice->setCurrentIndex(std::min(device, ComboBoxOutputDevice->count() - 1));

    const int current = ListBoxOutputs->currentRow();
    // clear and setCurrentRow would otherwise emit currentRowChanged, which calls this method
    // again in the middle of the refill.
    const QSignalBlocker block(ListBoxOutputs);
    ListBoxOutputs->clear();
    for (int n = 1; n <= outputs_.furtherOutputs(); ++n) {
        const QString kind = outputs_.outputKind(n) == LaserDeviceKind::Idn          ? QStringLiteral("IDN")
                             : outputs_.outputKind(n) == LaserDeviceKind::EtherDream ? QStringLiteral("Ether Dream")
                                                                                     : QStringLiteral("JACK");
        const QString state = outputs_.outputArmed(n) ? tr("включён")
                              : outputs_.outputLost(n) ? tr("связь потеряна")
                                                       : tr("выключен");
        // Shown one higher than its number: the first further output reads as 2, leaving 1 to the
        // main one.
        ListBoxOutputs->addItem(QStringLiteral("%1: %2 — %3").arg(n + 1).arg(kind, state));
    }
    ListBoxOutputs->setCurrentRow(std::min(current, ListBoxOutputs->count() - 1));
    const int n = ListBoxOutputs->currentRow() + 1;
    CheckBoxOutputArm->setEnabled(n >= 1);
    CheckBoxOutputArm->setChecked(n >= 1 && outputs_.outputArmed(n));
}

void TLaserOutputForm::takeDroppedCorners(const Corners& corners)
{
    if (!UsableCorners(corners)) {
        LabelGeometryHint->setText(tr("Углы выхода должны образовать выпуклый четырёхугольник"));
        refreshPicture(); // the corners in effect again
        return;
    }
    LabelGeometryHint->clear();
    // Both numbers of the moved corner, then one change: never half a corner.
    droppingCorners_ = true;
    for (std::size_t k = 0; k < 8; ++k)
        SpinEditCorner[k]->setValue(int(k % 2 ? corners[k / 2].y : corners[k / 2].x));
    // Lowered before anything else happens: while it is up, judgeCorner accepts every value and
    // the corner fields do not report their changes.
    droppingCorners_ = false;
    OptimiserChange();
}

void TLaserOutputForm::refreshPicture()
{
    if (!OutputPicture)
        return;
    OutputPicture->setCorners(cornersInEffect(nullptr, 0));
    OutputPicture->setBlindZones(blindZones_);
    // The same choice as in addGeometry, so the picture shows the grid the output gets.
    OutputPicture->setWarp(CheckBoxWarp->isChecked() ? warp_ : GridWarp{});
    std::vector<TracedPoint> trace;
    if (CheckBoxScannerView->isChecked()) {
        // The main output's stream of the frame of the moment, three passes
        // traced by the scanners' model, the last one drawn.
        static OutputFrame frame;
        // The slot holds the index of the last point, not a count: 0 means one point, and a
        // negative value means no frame. BoundedLeng is applied before the number sizes the copies
        // below.
        const int32_t leng = UsbBuffer[LengSlot];
        frame.count = leng < 0 ? 0 : BoundedLeng(leng) + 1;
        // Two numbers a point here against one attribute a point in the next line, hence the
        // factor 2.
        std::copy(UsbBuffer, UsbBuffer + 2 * frame.count, frame.xy.begin());
        std::copy(UsbAttr, UsbAttr + frame.count, frame.attr.begin());
        const OptimiserSettings s = optimiserSettings();
        OptimisedFrame stream;
        ScannerState state;
        DevicePoint from{};
        // The state and the last point carry over from pass to pass, while the trace is cleared
        // each time. The start from rest thus falls in the first pass, and the one drawn includes
        // the way from the frame's end back to its beginning.
        for (int pass = 0; pass < 3; ++pass) {
            Optimise(frame, s, from, stream);
            // Relies on Optimise leaving at least one point in the stream, for an empty frame as
            // well: back() of an empty vector is undefined.
            from = stream.points.back();
            trace.clear();
            TraceScanners(stream.points, s.pointRate, s.scanner, 2, state, trace);
        }
    }
    OutputPicture->setTrace(std::move(trace));
}
