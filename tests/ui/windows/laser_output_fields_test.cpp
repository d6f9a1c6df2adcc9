// The laser output window's number fields take effect only as whole values:
// typed into while armed (real key clicks) and checked on the stream an IDN
// unit on 127.0.0.1 receives, decoded sample by sample; refused values and
// the mark that says why; the questions before a larger zone or a point rate
// changed more than twofold.
#include "core/store.h"
#include "support/app_fixture.h"
#include "support/idn_responder.h"
#include "ui/windows/laser_output_form.h"
#include "support/window_parts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <string_view>
#include <thread>
#include <tuple>

namespace {

// One frame chunk as the unit received it (its fragments joined).
struct ReceivedChunk {
    std::vector<DevicePoint> samples;
    uint32_t durationMicros = 0;
    double rate() const { return durationMicros ? samples.size() * 1e6 / durationMicros : 0; }
};

// Decodes the frame chunks of the channel messages from packet `from` on.
std::vector<ReceivedChunk> DecodeChunks(const std::vector<std::vector<uint8_t>>& stream, std::size_t from = 0)
{
    std::vector<ReceivedChunk> chunks;
    for (std::size_t i = from; i < stream.size(); ++i) {
        const std::vector<uint8_t>& p = stream[i];
        if (p.size() < 12 || p[0] != idn::ChannelMessage)
            continue;
        std::size_t at = 12;
        if (p[7] == idn::ChunkFrame || p[7] == idn::ChunkFrameFirstFragment) {
            at += (p[6] & 0x40) ? idn::ConfigBytes : 0;
            if (p.size() < at + 4)
                continue;
            chunks.push_back({{}, uint32_t(p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3])});
            at += 4;
        } else if (p[7] != idn::ChunkFrameSequelFragment || chunks.empty())
            continue;
        for (; at + idn::SampleBytes <= p.size(); at += idn::SampleBytes)
            chunks.back().samples.push_back(DevicePoint{int16_t(p[at] << 8 | p[at + 1]), int16_t(p[at + 2] << 8 | p[at + 3]),
                                                        p[at + 4], p[at + 5], p[at + 6]});
    }
    return chunks;
}

int Units(int percent)
{
    return percent * 32767 / 100;
}

class LaserOutputFieldsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Part<QTimer>(form, "TimerEffects")->stop(); // the output frame stays the one handed over
        win()->show();
        win()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win()));
    }
    TLaserOutputForm* win() const { return LaserOutputForm; }
    LaserOutputs& outputs() const { return *ProgramOutputs; }
    template <class T = QWidget> T* control(const char* name) const
    {
        return FindControl<T>(LaserOutputForm, QString::fromLatin1(name));
    }
    QLineEdit* edit(const char* field) const { return control<TSpinEdit>(field)->lineEdit(); }
    void findAndChoose(const IdnResponder& unit)
    {
        control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
        control<QLineEdit>("EditAddress")->setText(QString::fromStdString(unit.addressText()));
        control<TSpeedButton>("SpeedButtonAddAddress")->click();
        outputs().scanWaitMs = 150;
        control<TSpeedButton>("SpeedButtonScan")->click();
        ASSERT_EQ(control<QListWidget>("ListBoxDevices")->count(), 1);
        control<QListWidget>("ListBoxDevices")->setCurrentRow(0);
    }
    // A lit square at 90 % of the picture, handed over as the output frame, then armed.
    void armWithSquare(const IdnResponder& unit)
    {
        const int32_t e = 900000000;
        const int32_t corners[5][2] = {{-e, -e}, {e, -e}, {e, e}, {-e, e}, {-e, -e}};
        for (int j = 0; j < 5; ++j) {
            UsbBuffer[2 * j] = corners[j][0];
            UsbBuffer[2 * j + 1] = corners[j][1];
            UsbAttr[j] = 0; // lit in the start colour
        }
        UsbBuffer[LengSlot] = 4;
        control<TCheckBox>("CheckBoxArm")->click();
        ASSERT_TRUE(outputs().stage().armed());
        ASSERT_TRUE(unit.waitFor([&] { return DecodeChunks(unit.stream()).size() > 3; }));
    }
    // Types into a field as a user does, by default a key every 25 ms while the output runs.
    static void Type(QLineEdit* e, const QString& text, int keyMs = 25)
    {
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace, Qt::NoModifier, keyMs);
        else
            QTest::keyClicks(e, text, Qt::NoModifier, keyMs);
        if (keyMs > 0)
            QTest::qWait(60);
    }
    // Waits until the unit has received n more chunks after packet `mark`.
    static void WaitChunks(const IdnResponder& unit, std::size_t mark, std::size_t n)
    {
        ASSERT_TRUE(unit.waitFor([&] { return DecodeChunks(unit.stream(), mark).size() >= n; }));
    }
    // The lit samples' lowest and highest Y.
    static std::pair<int, int> LitYRange(const std::vector<ReceivedChunk>& chunks)
    {
        int low = 40000, high = -40000;
        for (const ReceivedChunk& c : chunks)
            for (const DevicePoint& p : c.samples)
                if (p.lit()) {
                    low = std::min<int>(low, p.y);
                    high = std::max<int>(high, p.y);
                }
        return {low, high};
    }
};

// As it was found: "-10" typed over the bottom edge at -20 %, and the top
// field cleared, while armed. Nothing lit ever leaves the zone in effect.
TEST_F(LaserOutputFieldsTest, TypingIntoTheZoneWhileArmedNeverWidensIt)
{
    IdnResponder unit;
    findAndChoose(unit);
    control<TSpinEdit>("SpinEditZoneBottom")->setValue(-20);
    control<TSpinEdit>("SpinEditZoneTop")->setValue(40);
    armWithSquare(unit);

    Type(edit("SpinEditZoneBottom"), QStringLiteral("-10"));
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-20)) << "the typing alone took effect";
    const std::size_t beforeEnter = unit.streamCount();
    QTest::keyClick(edit("SpinEditZoneBottom"), Qt::Key_Return);
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-10));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "a smaller zone asks nothing";
    WaitChunks(unit, beforeEnter, 4);

    // The top field emptied, then Enter, then left for the next field.
    Type(edit("SpinEditZoneTop"), QString());
    QTest::keyClick(edit("SpinEditZoneTop"), Qt::Key_Return);
    EXPECT_EQ(win()->optimiserSettings().zoneTop, Units(40));
    EXPECT_EQ(edit("SpinEditZoneTop")->toolTip(), QStringLiteral("Нужно целое число от -100 до 100"));
    EXPECT_EQ(control<QLabel>("LabelFieldHint")->text(), QStringLiteral("Нужно целое число от -100 до 100"));
    EXPECT_FALSE(edit("SpinEditZoneTop")->styleSheet().isEmpty()) << "the refused field is framed";
    edit("SpinEditBrightness")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit("SpinEditZoneTop")->text(), QStringLiteral("40")) << "the value in effect is shown again";
    EXPECT_EQ(edit("SpinEditZoneTop")->toolTip(), QStringLiteral("Нужно целое число от -100 до 100"));
    EXPECT_EQ(win()->optimiserSettings().zoneTop, Units(40));
    const std::size_t afterTop = unit.streamCount();
    WaitChunks(unit, afterTop, 3);

    control<TSpeedButton>("SpeedButtonStop")->click();
    const auto stream = unit.stream();
    const auto [low, high] = LitYRange(DecodeChunks(stream));
    EXPECT_GE(low, Units(-20)) << "a lit sample below the zone";
    EXPECT_LE(high, Units(40)) << "a lit sample inside the band kept dark";
    const auto after = DecodeChunks(stream, beforeEnter);
    const auto [lowAfter, highAfter] =
        LitYRange(std::vector<ReceivedChunk>(after.begin() + 2, after.end())); // two may be on their way
    EXPECT_EQ(lowAfter, Units(-10)) << "the square reaches the new edge once Enter took it";
    EXPECT_EQ(highAfter, Units(40));
}

// The point rate typed as "20000" over 30000 while armed: no chunk at a
// half-typed rate; past twofold the change asks, and "no" keeps the rate.
TEST_F(LaserOutputFieldsTest, ThePointRateChangesOnlyWholeAndAsksBeyondTwofold)
{
    IdnResponder unit;
    findAndChoose(unit);
    armWithSquare(unit);
    Type(edit("SpinEditPointRate"), QStringLiteral("20000"));
    EXPECT_EQ(win()->optimiserSettings().pointRate, 30000);
    QTest::keyClick(edit("SpinEditPointRate"), Qt::Key_Return);
    EXPECT_EQ(win()->optimiserSettings().pointRate, 20000);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "two thirds of the rate asks nothing";
    std::size_t mark = unit.streamCount();
    WaitChunks(unit, mark, 4);

    dialogs.answerMessage(MessageButton::No);
    Type(edit("SpinEditPointRate"), QStringLiteral("90000"));
    QTest::keyClick(edit("SpinEditPointRate"), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Confirmation);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("было 20000, станет 90000")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(win()->optimiserSettings().pointRate, 20000);
    EXPECT_EQ(edit("SpinEditPointRate")->text(), QStringLiteral("20000"));
    EXPECT_TRUE(control<QLabel>("LabelFieldHint")->text().isEmpty()) << "a declined change is no refusal";

    dialogs.answerMessage(MessageButton::Yes);
    Type(edit("SpinEditPointRate"), QStringLiteral("9000"));
    QTest::keyClick(edit("SpinEditPointRate"), Qt::Key_Return);
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(win()->optimiserSettings().pointRate, 9000);
    mark = unit.streamCount();
    WaitChunks(unit, mark, 3);
    control<TSpeedButton>("SpeedButtonStop")->click();

    std::vector<double> rates;
    for (const ReceivedChunk& c : DecodeChunks(unit.stream()))
        if (c.samples.size() > 50)
            rates.push_back(c.rate());
    ASSERT_FALSE(rates.empty());
    int at30 = 0, at20 = 0, at9 = 0;
    for (const double r : rates) {
        at30 += std::abs(r - 30000) < 300;
        at20 += std::abs(r - 20000) < 200;
        at9 += std::abs(r - 9000) < 90;
    }
    EXPECT_EQ(at30 + at20 + at9, int(rates.size())) << "a chunk at a half-typed or refused rate";
    EXPECT_GT(at30, 0);
    EXPECT_GT(at20, 0);
    EXPECT_GT(at9, 0);
}

// While armed, a zone made larger asks first, by Enter and by the arrows;
// "no" keeps the zone as it was.
TEST_F(LaserOutputFieldsTest, ALargerZoneWhileArmedAsksFirst)
{
    IdnResponder unit;
    findAndChoose(unit);
    control<TSpinEdit>("SpinEditZoneBottom")->setValue(-10);
    armWithSquare(unit);

    dialogs.answerMessage(MessageButton::No);
    Type(edit("SpinEditZoneBottom"), QStringLiteral("-50"));
    QTest::keyClick(edit("SpinEditZoneBottom"), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("зона станет больше (было -10 %, станет -50 %)")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].buttons, (QList<MessageButton>{MessageButton::No, MessageButton::Yes}));
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-10));
    EXPECT_EQ(edit("SpinEditZoneBottom")->text(), QStringLiteral("-10"));

    // A step down is larger too; a step up is not.
    dialogs.answerMessage(MessageButton::No);
    QTest::keyClick(edit("SpinEditZoneBottom"), Qt::Key_Down);
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-10));
    dialogs.answerMessage(MessageButton::No);
    QTest::mouseClick(control<QToolButton>("SpinEditZoneBottomDown"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-10));
    QTest::keyClick(edit("SpinEditZoneBottom"), Qt::Key_Up);
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-9));
    const std::size_t mark = unit.streamCount();
    WaitChunks(unit, mark, 4);
    EXPECT_GE(LitYRange(DecodeChunks(unit.stream())).first, Units(-10));

    dialogs.answerMessage(MessageButton::Yes);
    Type(edit("SpinEditZoneBottom"), QStringLiteral("-50"));
    QTest::keyClick(edit("SpinEditZoneBottom"), Qt::Key_Return);
    EXPECT_EQ(win()->optimiserSettings().zoneBottom, Units(-50));
    control<TSpeedButton>("SpeedButtonStop")->click();
}

// What is refused, and why; the value in effect stays, and a whole value
// typed afterwards clears the mark.
TEST_F(LaserOutputFieldsTest, ValuesOutOfRangeAndCrossingEdgesAreRefusedWithTheFieldMarked)
{
    const QString range100 = QStringLiteral("Нужно целое число от -100 до 100");
    struct Case {
        const char* field;
        const char* typed;
        QString why;
    } cases[] = {
        {"SpinEditZoneLeft", "150", range100},
        {"SpinEditZoneLeft", "-", range100},
        {"SpinEditZoneTop", "", range100},
        {"SpinEditZoneTop", "4o", range100},
        {"SpinEditZoneLeft", "100", QStringLiteral("Левый край зоны должен быть левее правого")},
        {"SpinEditZoneRight", "-100", QStringLiteral("Левый край зоны должен быть левее правого")},
        {"SpinEditZoneTop", "-100", QStringLiteral("Нижний край зоны должен быть ниже верхнего")},
        {"SpinEditPointRate", "999", QStringLiteral("Нужно целое число от 1000 до 100000")},
        {"SpinEditPointRate", "100001", QStringLiteral("Нужно целое число от 1000 до 100000")},
        {"SpinEditLitStep", "12.5", QStringLiteral("Нужно целое число от 64 до 65535")},
        {"SpinEditJackScaleX", "101", QStringLiteral("Нужно целое число от 0 до 100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        TSpinEdit* field = control<TSpinEdit>(c.field);
        const int before = win()->valueInEffect(field);
        const OptimiserSettings settings = win()->optimiserSettings();
        Type(field->lineEdit(), QString::fromLatin1(c.typed), 0);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(win()->valueInEffect(field), before);
        EXPECT_EQ(win()->optimiserSettings(), settings);
        EXPECT_EQ(field->lineEdit()->toolTip(), c.why);
        EXPECT_EQ(control<QLabel>("LabelFieldHint")->text(), c.why);
        // Left for another field: the value in effect comes back, marked.
        edit("SpinEditAnchors")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field->text(), QString::number(before));
        EXPECT_FALSE(field->lineEdit()->styleSheet().isEmpty());
        // Stepped from there, not from the refused text.
        Type(field->lineEdit(), QString::fromLatin1(c.typed), 0);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        const bool up = before < field->maxValue();
        QTest::keyClick(field->lineEdit(), up ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(win()->valueInEffect(field), up ? before + 1 : before - 1);
        EXPECT_TRUE(field->lineEdit()->styleSheet().isEmpty());
        EXPECT_TRUE(control<QLabel>("LabelFieldHint")->text().isEmpty());
        field->setValue(before);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "disarmed, nothing asks";
}

// The values kept for the next start, and shown when the window opens again,
// are the values in effect, never a half-typed text.
TEST_F(LaserOutputFieldsTest, OnlyValuesInEffectAreKept)
{
    control<TSpinEdit>("SpinEditZoneTop")->setValue(30);
    Type(edit("SpinEditZoneTop"), QStringLiteral("-"));
    win()->close();
    EXPECT_EQ(edit("SpinEditZoneTop")->text(), QStringLiteral("30"));
    win()->show();
    Type(edit("SpinEditZoneTop"), QStringLiteral("-"));
    Type(edit("SpinEditPointRate"), QStringLiteral("2"));
    Type(edit("SpinEditZoneBottom"), QStringLiteral("-50")); // whole, but never taken: the program ends
    DestroyAppWindows();
    CreateAppWindows();
    form = BaseForm;
    EXPECT_EQ(win()->valueInEffect(control<TSpinEdit>("SpinEditZoneTop")), 30);
    EXPECT_EQ(win()->valueInEffect(control<TSpinEdit>("SpinEditPointRate")), 30000);
    EXPECT_EQ(win()->valueInEffect(control<TSpinEdit>("SpinEditZoneBottom")), -100);
}

} // namespace

namespace {

// A lit sample as the unit received it, ordered for a set.
bool LitBefore(const DevicePoint& a, const DevicePoint& b)
{
    return std::tie(a.x, a.y, a.r, a.g, a.b) < std::tie(b.x, b.y, b.r, b.g, b.b);
}

std::vector<DevicePoint> LitSamples(const std::vector<ReceivedChunk>& chunks)
{
    std::vector<DevicePoint> lit;
    for (const ReceivedChunk& c : chunks)
        for (const DevicePoint& p : c.samples)
            if (p.lit())
                lit.push_back(p);
    std::sort(lit.begin(), lit.end(), LitBefore);
    lit.erase(std::unique(lit.begin(), lit.end()), lit.end());
    return lit;
}

} // namespace

// Every number field of the window, typed into one key at a time while armed
// and left with a value no field takes: the unit keeps drawing exactly the
// lit samples it drew before, at the same rate, and the disarm after it ends
// the stream with no lit sample.
TEST_F(LaserOutputFieldsTest, EveryFieldTypedKeyByKeyWhileArmedChangesNothingThatGoesOut)
{
    IdnResponder unit;
    findAndChoose(unit);
    // The zone keeps the square's top edge dark: a zone that grew would light it.
    control<TSpinEdit>("SpinEditZoneLeft")->setValue(-95);
    control<TSpinEdit>("SpinEditZoneRight")->setValue(95);
    control<TSpinEdit>("SpinEditZoneBottom")->setValue(-95);
    control<TSpinEdit>("SpinEditZoneTop")->setValue(60);
    armWithSquare(unit);
    std::size_t mark = unit.stream().size();
    WaitChunks(unit, mark, 4);
    const std::vector<ReceivedChunk> before = DecodeChunks(unit.stream(), mark);
    const std::vector<DevicePoint> drawn = LitSamples(before);
    ASSERT_FALSE(drawn.empty());
    const double rate = before.back().rate();

    const char* fields[] = {"SpinEditPointRate", "SpinEditScanSize",    "SpinEditZoneLeft",   "SpinEditZoneRight",
                            "SpinEditZoneBottom", "SpinEditZoneTop",    "SpinEditBrightness", "SpinEditColourDelay",
                            "SpinEditLitStep",    "SpinEditBlankStep",  "SpinEditAnchors",    "SpinEditDwell",
                            "SpinEditCornerAngle",
                            // the geometry: the keystone's corners, the part of the show drawn, the scanners' tuning
                            "SpinEditCorner0X", "SpinEditCorner0Y", "SpinEditCorner1X", "SpinEditCorner1Y",
                            "SpinEditCorner2X", "SpinEditCorner2Y", "SpinEditCorner3X", "SpinEditCorner3Y",
                            "SpinEditAreaLeft", "SpinEditAreaRight", "SpinEditAreaBottom", "SpinEditAreaTop",
                            "SpinEditScannerSettling", "SpinEditScannerDamping",
                            // the blind zones' dimming and the warp grid's size, point and place
                            "SpinEditBlindDim", "SpinEditWarpSize", "SpinEditWarpColumn", "SpinEditWarpRow",
                            "SpinEditWarpX", "SpinEditWarpY"};
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        mark = unit.stream().size();
        // "-", "-9", ... "-99999": each a half-typed text, the last out of every field's range.
        Type(edit(field), QStringLiteral("-99999"), 30);
        control<QLineEdit>("EditAddress")->setFocus(Qt::TabFocusReason); // the leave refuses it
        WaitChunks(unit, mark, 3);
        // The dimming is read only when "Добавить зону" is pressed: no value of its own goes out.
        if (std::string_view(field) != "SpinEditBlindDim")
            EXPECT_FALSE(edit(field)->styleSheet().isEmpty()) << "the refused field is framed";
        const std::vector<ReceivedChunk> during = DecodeChunks(unit.stream(), mark);
        for (const ReceivedChunk& c : during)
            EXPECT_NEAR(c.rate(), rate, rate * 0.01);
        for (const DevicePoint& p : LitSamples(during))
            EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), p, LitBefore))
                << "a lit sample the frame did not draw before: " << p.x << ", " << p.y;
    }

    // The stop: blanked samples, then nothing lit. What the unit takes in
    // around the stop may still hold chunks sent before it (the receiver reads
    // its socket in its own time): the stop's blanked chunk comes, and nothing
    // lit after it.
    mark = unit.stream().size();
    control<TCheckBox>("CheckBoxArm")->click();
    ASSERT_FALSE(outputs().stage().armed());
    QTest::qWait(150);
    const std::vector<ReceivedChunk> after = DecodeChunks(unit.stream(), mark);
    const auto dark = [](const ReceivedChunk& c) {
        return std::none_of(c.samples.begin(), c.samples.end(), [](const DevicePoint& p) { return p.lit(); });
    };
    const auto stop = std::find_if(after.begin(), after.end(), dark);
    ASSERT_NE(stop, after.end()) << "no blanked chunk after the stop";
    EXPECT_TRUE(std::all_of(stop, after.end(), dark)) << "a lit sample after the stop's blanked chunk";
}
