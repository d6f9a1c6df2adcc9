// New, Open and Save as of shows, and saving and inserting single frames,
// through the real window with scripted dialogs on files in a temporary folder.
#include "core/figure_file.h"
#include "core/ini_file.h"
#include "core/sample_codec.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/command_table.h"
#include "support/app_fixture.h"
#include "ui/windows/form_tools.h"
#include "support/window_parts.h"
#include "ui/main_window/files_area.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Expected for a file whose length does not fit its format. It names no path, unlike the text for
// a file that cannot be read.
const QString WrongFormat = QStringLiteral("Файл имеет другой формат!");

// Replaces whatever the file held. The ASSERTs end only this helper, so the calling test goes on
// after a failure here. Leaving the function closes the file, which puts all bytes on disk before
// the window opens it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, the same as an empty file. A test that
// compares two results therefore has to check first that one of them is not empty.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Slot s of a frame tagged tag: a coordinate that survives the file exactly (a
// multiple of 65,536 well above the lowest coordinate word).
int32_t Pattern(int tag, int s)
{
    // The word before the shift stays within -30000 .. 29999, so the product fits an int32_t. Tag
    // 1 in slot 0 gives (131 - 30000) * 65536. Neighbouring tags are 131 apart while the slot part
    // adds at most 96, so two neighbouring frames share no value and a shifted or mixed-up frame
    // is noticed.
    return ((tag * 131 + s % 97) % 60000 - 30000) * 65536;
}

// Fills frame k with a recognisable figure of leng + 1 points.
void FillKadr(int k, int tag, int32_t leng)
{
    // The loop also writes a pattern value into LengSlot, so the length has to be stored after it.
    int32_t* f = Kadr(k);
    for (int s = 0; s < KadrSlotCount; ++s)
        f[s] = Pattern(tag, s);
    f[LengSlot] = leng;
}

// Counterpart of FillKadr: each slot must hold the pattern of tag, except LengSlot, which is
// compared with leng on its own.
bool KadrIs(int k, int tag, int32_t leng)
{
    const int32_t* f = Kadr(k);
    for (int s = 0; s < KadrSlotCount; ++s)
        if (s != LengSlot && f[s] != Pattern(tag, s))
            return false;
    return f[LengSlot] == leng;
}

// A show file of the given frames, each filled as FillKadr does, with settings.
QByteArray ShowBytes(int frames, const std::vector<std::pair<int, int32_t>>& settings = {})
{
    // Static because a whole tape is too large for the stack and is wanted by many tests. assign
    // zeroes it on each call, so settings and frames of an earlier call cannot leak into the next
    // file.
    static std::vector<int32_t> tape;
    tape.assign(TapeSlotCount, 0);
    for (const auto& [slot, value] : settings)
        tape[slot] = value;
    // Frame k gets tag k + 10 and length k + 10, so a test finds frame 1 with KadrIs(1, 11, 11)
    // and frame 999 with KadrIs(999, 1009, 1009). These tags differ from those of threeFrameShow,
    // which tells loaded frames from the ones before.
    for (int k = 0; k < frames && k < KadrCount; ++k) {
        for (int s = 0; s < KadrSlotCount; ++s)
            tape[KadrBase(k) + s] = Pattern(k + 10, s);
        tape[KadrBase(k) + LengSlot] = 10 + k;
    }
    // EncodeShow takes the index of the last frame, not the number of frames: two frames are
    // passed as 1. At least one frame has to be asked for.
    return EncodeShow(tape.data(), std::min(frames, KadrCount) - 1);
}

// Built in a local array, so making the file does not touch the tape or the working frame that the
// test is about to compare.
QByteArray FigureBytes(int tag, int32_t leng)
{
    int32_t f[KadrSlotCount];
    for (int s = 0; s < KadrSlotCount; ++s)
        f[s] = Pattern(tag, s);
    f[LengSlot] = leng;
    return EncodeFigure(f);
}

} // namespace

// Answers are queued before the click, because the window asks for them while the click is
// handled. Afterwards dialogs holds what was asked and shown, in order. Its lists grow through a
// test unless the test clears them, so later counts include earlier entries.
class FilesTest : public AppFixture {
protected:
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
    QString title() const { return form->windowTitle(); }
    void setInsertOption(bool on) { FormTools->CheckBoxInsertKadr->setChecked(on); }
    // The one message of a refused file: the wrong-format text, or the file named with the reason.
    void expectOneRefusal(const QString& file, bool wrongFormat) const
    {
        // A fatal failure leaves only this helper. Callers in a loop test HasFatalFailure()
        // afterwards and return themselves, otherwise they would go on with the remaining cases.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        if (wrongFormat)
            EXPECT_EQ(dialogs.messages[0].text, WrongFormat);
        else
            EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(file)))
                << dialogs.messages[0].text.toStdString();
    }
    // Three frames 0 .. 2 tagged 1, 2, 3, the current one loaded into MadeBuffer;
    // a show as it came from its file, with no changes to lose.
    void threeFrameShow(int current)
    {
        // The lengths are 20, 21 and 22, so frame k is recognised by KadrIs(k, k + 1, 20 + k).
        for (int k = 0; k < 3; ++k)
            FillKadr(k, k + 1, 20 + k);
        LastKadr = 2;
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(current);
        // Set directly as well, because the bar may already stand at this position while another
        // frame is current, and then moving it changes nothing.
        CurrentKadr = current;
        TapeToMade(current);
        // Has to come last. A show with unsaved changes makes New and Open ask about them, which
        // would add a message that the tests do not expect.
        form->MarkShowSaved();
    }
};

// ---------- Save as ----------

TEST_F(FilesTest, SaveAsWritesTheShowAndShowsThePathInTheTitle)
{
    threeFrameShow(0);
    SettingsBlock[7] = -32'766;
    const QString file = path(QStringLiteral("show.alz"));
    dialogs.answerFile(file);
    click("SpeedButtonSaveAsTape");

    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("SaveDialogTape"));
    // The ILDA entries share the pattern *.ild, so the file name alone cannot tell them apart; the
    // chosen filter decides which variant is written.
    EXPECT_EQ(dialogs.fileDialogs[0].filter, QStringLiteral("Лазерные шоу (*.alz)|*.alz"
                                                            "|ILDA, 2D, цвет RGB (*.ild)|*.ild"
                                                            "|ILDA, 3D, цвет RGB (*.ild)|*.ild"
                                                            "|ILDA, 2D, палитра (*.ild)|*.ild"
                                                            "|ILDA, 3D, палитра (*.ild)|*.ild"
                                                            "|Карта SD: ILDA, палитра 64 цвета, имена 8.3 (*.ild)|*.ild"));
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, QStringLiteral(".\\anima001.alz"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const QByteArray bytes = ReadFile(file);
    // The first 8704 bytes are 512 for the settings and 8192 for frame 0. The two further frames
    // bring the file to 25,088 bytes.
    ASSERT_EQ(bytes.size(), 8704 + 2 * 8192);
    EXPECT_EQ(bytes, EncodeShow(Tape, 2));
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
    // so it belongs to the expected text even when the show has no changes.
    EXPECT_EQ(title(), QStringLiteral("ORV animator: ") + file + QStringLiteral("[*]"));
    EXPECT_EQ(form->TitleFileName, file);
    EXPECT_FALSE(form->ShowModified());

    // The handler is called directly instead of waiting for the timer. Just after a save the path
    // stands bare in the title; the tick puts it in brackets.
    form->TimerStatusBarInfoTimer();
    EXPECT_EQ(title(), QStringLiteral("ORV animator: [") + file + QStringLiteral("][*]"));
}

TEST_F(FilesTest, SaveAsCancelledWritesNothing)
{
    const QString before = title();
    click("SpeedButtonSaveAsTape"); // no answer queued: the dialog is cancelled
    EXPECT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.alz")}).isEmpty());
    EXPECT_EQ(title(), before);
    EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
}

TEST_F(FilesTest, SaveAsOntoAnExistingFileAsksFirst)
{
    const QString file = path(QStringLiteral("old.alz"));
    const QByteArray old("old content");
    FillKadr(0, 5, 30);
    // No comes first: Yes gives the show a name, after which the check for "No Open File" in the
    // No round could not hold.
    for (MessageButton answer : {MessageButton::No, MessageButton::Yes}) {
        SCOPED_TRACE(int(answer));
        // Written anew in each round, so both answers meet the same old content.
        WriteFile(file, old);
        const QString before = title();
        dialogs.messages.clear();
        dialogs.answerFile(file);
        dialogs.answerMessage(answer);
        form->action(QStringLiteral("itemSaveAsTape"))->trigger();

        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Такой файл есть на диске, переписать?"));
        EXPECT_EQ(dialogs.messages[0].buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
        if (answer == MessageButton::No) {
            EXPECT_EQ(ReadFile(file), old);
            EXPECT_EQ(title(), before);
            EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
        } else {
            // One frame is saved, so the last index is 0.
            EXPECT_EQ(ReadFile(file), EncodeShow(Tape, 0));
            EXPECT_EQ(form->TitleFileName, file);
        }
    }
}

TEST_F(FilesTest, FailedSaveShowsTheFileAndReasonAndKeepsTheTitle)
{
    const QString target = path(QStringLiteral("folder.alz"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.alz"))); // a folder cannot be replaced by a file
    const QString before = title();
    dialogs.answerFile(target);
    // Answers the overwrite question, which comes up for a folder of that name too. The error of
    // the failed write is then the second message.
    dialogs.answerMessage(MessageButton::Yes);
    click("SpeedButtonSaveAsTape");

    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QDir::toNativeSeparators(target))) << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(title(), before);
    EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
    EXPECT_TRUE(QFileInfo(target).isDir());

    // Nothing exists at this path, so no overwrite question comes first. The single new message is
    // the error, the third in the list because the list was not cleared.
    const QString missingFolder = path(QStringLiteral("no/such/folder/show.alz"));
    dialogs.answerFile(missingFolder);
    click("SpeedButtonSaveAsTape");
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[2].text.contains(QDir::toNativeSeparators(missingFolder)));
    EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
}

// ---------- New ----------

// New forgets the name of the show before it: Save then asks for one and the
// old file stays as it was.
TEST_F(FilesTest, NewClearsTheFramesKeepsTheSettingsAndForgetsTheName)
{
    const QString old = path(QStringLiteral("old.ild"));
    threeFrameShow(2);
    SettingsBlock[9] = 77;
    // Saved as ILDA on purpose: if New kept the format along with the name, the filter offered by
    // the later Save would show it.
    dialogs.answerFile(old, QStringLiteral("ILDA, 2D, цвет RGB (*.ild)"));
    click("SpeedButtonSaveAsTape");
    const QByteArray oldBytes = ReadFile(old);
    ASSERT_TRUE(oldBytes.startsWith("ILDA"));
    click("SpeedButtonNewTape");

    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(LastKadr, 0);
    // The first 256 slots of the tape are left out because New keeps the settings. Everything
    // behind them, the space after the last possible frame included, has to be zero.
    EXPECT_TRUE(std::all_of(Tape + 256, Tape + TapeSlotCount, [](int32_t v) { return v == 0; }));
    EXPECT_EQ(SettingsBlock[9], 77);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 0);
    EXPECT_EQ(title(), QStringLiteral("ORV animator: [No Open File][*]"));
    EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
    // The show was saved just before, so New has no reason to ask.
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Makes the show differ from the saved one, so a Save that still wrote to the old file would
    // change its bytes.
    FillKadr(0, 9, 30);
    dialogs.fileDialogs.clear();
    form->action(QStringLiteral("itemSaveTape"))->trigger(); // Ctrl+S; the dialog is cancelled
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("SaveDialogTape"));
    EXPECT_EQ(dialogs.fileDialogs[0].selectedFilter, QStringLiteral("Лазерные шоу (*.alz)"));
    EXPECT_EQ(ReadFile(old), oldBytes);
}

// Whatever the name and the filter, the bytes are of the format both say: a
// name of the other format writes nothing.
TEST_F(FilesTest, SaveAsRefusesANameOfTheOtherFormat)
{
    threeFrameShow(0);
    // Each name contradicts its filter, two in each direction. The mixed and upper case names show
    // that the extension is compared without regard to case.
    const struct {
        const char* file;
        QString filter;
    } cases[] = {
        {"show.ild", QStringLiteral("Лазерные шоу (*.alz)")},
        {"show.ILD", QStringLiteral("Лазерные шоу (*.alz)")},
        {"show.alz", QStringLiteral("ILDA, 2D, цвет RGB (*.ild)")},
        {"show.Alz", QStringLiteral("ILDA, 3D, палитра (*.ild)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.messages.clear();
        const QString file = path(QString::fromLatin1(c.file));
        dialogs.answerFile(file, c.filter);
        click("SpeedButtonSaveAsTape");
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(dialogs.messages[0].text.contains(file)) << dialogs.messages[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
        // A refusal leaves the frames in memory as they were too.
        EXPECT_TRUE(KadrIs(0, 1, 20));
    }
    // Wider than the check in the loop: it would also find a file written under a corrected or
    // extended name, such as show.ild.alz.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("show.*")}).isEmpty());
}

TEST_F(FilesTest, NewAndOpenReloadTheIniFileOnlyWhenSlot200IsOne)
{
    QByteArray ini(IniFileSize, '\0');
    // Byte i of the ini file supplies slot i of the settings, so a reload shows as 12 in slot 9.
    // The values 77 and 55 below stand for memory and for the show file.
    ini[9] = char(12);
    ini[200] = char(1);
    WriteFile(path(QString::fromLatin1(IniFileName)), ini);

    for (int reload : {0, 1}) {
        SCOPED_TRACE(reload);
        SettingsBlock[9] = 77;
        SettingsBlock[Slot::LoadIniOnOpen] = reload;
        // The settings were changed by hand just above; marking the show as saved keeps New from
        // asking about that.
        form->MarkShowSaved();
        form->action(QStringLiteral("itemNewTape"))->trigger();
        EXPECT_EQ(SettingsBlock[9], reload ? 12 : 77);

        const QString file = path(QStringLiteral("s%1.alz").arg(reload));
        // The show file carries the same switch as memory. With 0, slot 9 ends as 55 from the
        // file. With 1 it ends as 12, so the ini file wins over the settings of the show just
        // opened.
        WriteFile(file, ShowBytes(1, {{9, 55}, {Slot::LoadIniOnOpen, reload}}));
        dialogs.answerFile(file);
        click("SpeedButtonLoadTape");
        EXPECT_EQ(SettingsBlock[9], reload ? 12 : 55);
        EXPECT_TRUE(KadrIs(0, 10, 10));
    }
}

// ---------- Open ----------

TEST_F(FilesTest, SaveNewOpenBringsTheShowBack)
{
    // The lengths 0, 500, 1000 and 1500 include the lowest one, which must not come back as a
    // missing frame.
    for (int k = 0; k < 4; ++k)
        FillKadr(k, k + 1, k * 500);
    Kadr(1)[3] = 1'000'000'000; // rounds toward zero on the way
    LastKadr = 3;
    SettingsBlock[11] = -32'766;
    SettingsBlock[12] = 32'767;
    const QString file = path(QStringLiteral("round.alz"));
    dialogs.answerFile(file);
    click("SpeedButtonSaveAsTape");
    click("SpeedButtonNewTape");
    ASSERT_EQ(KadrLeng(3), 0);
    // Moves away from frame 0, so that the return to it after Open is visible. The bar's change
    // handler sets CurrentKadr.
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3);
    ASSERT_EQ(CurrentKadr, 3);

    dialogs.answerFile(file);
    click("SpeedButtonLoadTape");

    ASSERT_EQ(dialogs.fileDialogs.size(), 2);
    EXPECT_EQ(dialogs.fileDialogs[1].name, QStringLiteral("OpenDialogTape"));
    EXPECT_EQ(dialogs.fileDialogs[1].fileName, QStringLiteral(".\\*.alz"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(LastKadr, 3);
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(SettingsBlock[11], -32'766);
    EXPECT_EQ(SettingsBlock[12], 32'767);
    // Frame 1 is not compared as a whole because its slot 3 was overwritten and no longer follows
    // the pattern.
    EXPECT_TRUE(KadrIs(0, 1, 0));
    EXPECT_TRUE(KadrIs(2, 3, 1000));
    EXPECT_TRUE(KadrIs(3, 4, 1500));
    // The file keeps only the upper 16 bits: 1,000,000,000 / 65,536 is 15,258.8, and 15,258 *
    // 65,536 is 999,948,288.
    EXPECT_EQ(Kadr(1)[3], 999'948'288);
    EXPECT_EQ(std::memcmp(MadeBuffer, Kadr(0), sizeof(int32_t) * KadrSlotCount), 0);
    EXPECT_EQ(title(), QStringLiteral("ORV animator: ") + file + QStringLiteral("[*]"));
    EXPECT_EQ(form->TitleFileName, file);
    EXPECT_EQ(form->filesArea().dialog(QStringLiteral("SaveDialogTape"))->fileName, file);
    // The tests check this after a successful, a cancelled and a failed Open alike: each way out
    // has to leave the effects timer running.
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral(" Загрузка ленты..."));

    form->TimerStatusBarInfoTimer();
    EXPECT_EQ(title(), QStringLiteral("ORV animator: [") + file + QStringLiteral("][*]"));

    // The next Save as proposes the path just opened.
    click("SpeedButtonSaveAsTape");
    EXPECT_EQ(dialogs.fileDialogs.last().fileName, file);
}

TEST_F(FilesTest, OpenCancelledKeepsTheShowButMakesFrameOneCurrent)
{
    threeFrameShow(2);
    const QString before = title();
    click("SpeedButtonLoadTape");
    EXPECT_EQ(dialogs.fileDialogs.size(), 1);
    // The step back to frame 0 does not depend on a file being chosen. The frames and the length
    // of the show stay.
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(LastKadr, 2);
    EXPECT_TRUE(KadrIs(2, 3, 22));
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 0);
    EXPECT_EQ(title(), before);
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FilesTest, OpenOfAMissingFileSaysSoAndKeepsTheShow)
{
    threeFrameShow(1);
    // The scripted dialog returns the path unchecked, so the window itself has to notice that
    // there is no such file.
    dialogs.answerFile(path(QStringLiteral("absent.alz")));
    click("SpeedButtonLoadTape");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Файл не существует !"));
    EXPECT_EQ(dialogs.messages[0].buttons, QList<MessageButton>{MessageButton::Ok});
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(LastKadr, 2);
    EXPECT_TRUE(KadrIs(1, 2, 21));
    EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
}

TEST_F(FilesTest, AShortEmptyOrUnreadableFileLeavesTheShowAsItWas)
{
    // The switch in this file is 1 while memory holds 0. Had the settings been taken over before
    // the length was checked, slot LoadIniOnOpen would give it away.
    QByteArray almost = ShowBytes(1, {{Slot::LoadIniOnOpen, 1}});
    almost.chop(1); // 8703 bytes
    // A folder stands for a file that exists but cannot be read. It is refused with its path and a
    // reason, whereas too few bytes, even none, count as the wrong format.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.alz")));
    const struct {
        const char* name;
        QByteArray bytes;
        bool write;
        bool wrongFormat;
    } cases[] = {
        {"short.alz", almost, true, true},
        {"empty.alz", QByteArray(), true, true},
        {"folder.alz", QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        threeFrameShow(1);
        SettingsBlock[9] = 66;
        SettingsBlock[Slot::LoadIniOnOpen] = 0;
        // Needed again, because the settings were changed after threeFrameShow had marked the show
        // as saved.
        form->MarkShowSaved();
        const QString file = path(QString::fromLatin1(c.name));
        if (c.write)
            WriteFile(file, c.bytes);
        dialogs.messages.clear();
        dialogs.answerFile(file);
        click("SpeedButtonLoadTape");

        expectOneRefusal(file, c.wrongFormat);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(LastKadr, 2);
        EXPECT_EQ(SettingsBlock[9], 66);
        EXPECT_EQ(SettingsBlock[Slot::LoadIniOnOpen], 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(KadrIs(k, k + 1, 20 + k)) << k;
        EXPECT_EQ(CurrentKadr, 0);
        EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
        EXPECT_FALSE(title().contains(file));
        // A refused file does not become the name proposed by the next Save as.
        EXPECT_EQ(form->filesArea().dialog(QStringLiteral("SaveDialogTape"))->fileName, QStringLiteral(".\\anima001.alz"));
        EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    }
}

TEST_F(FilesTest, OpenOfTwoFramesAndOfAnIncompleteSecondFrame)
{
    QByteArray two = ShowBytes(2);
    ASSERT_EQ(two.size(), 16'896);
    const QString full = path(QStringLiteral("two.alz"));
    WriteFile(full, two);
    dialogs.answerFile(full);
    click("SpeedButtonLoadTape");
    EXPECT_EQ(LastKadr, 1);
    EXPECT_TRUE(KadrIs(1, 11, 11));

    two.chop(1); // 16,895 bytes: the second frame lacks its last word
    const QString part = path(QStringLiteral("part.alz"));
    WriteFile(part, two);
    dialogs.answerFile(part);
    click("SpeedButtonLoadTape");
    // The incomplete frame is not counted, so the show ends at frame 0. The words that did arrive
    // are still in the tape, as slot 0 shows.
    EXPECT_EQ(LastKadr, 0);
    EXPECT_EQ(Kadr(1)[0], Pattern(11, 0));
    // The complete file opened before had left a pattern value here, which is not zero. Zero
    // therefore proves that the missing word was cleared and not left over from the previous show.
    EXPECT_EQ(Kadr(1)[4095], 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FilesTest, OpenOfMoreThanThousandFramesKeepsTheFirstThousandAndSaysSo)
{
    QByteArray bytes = ShowBytes(1000);
    // 8192 bytes make one complete frame more than the store holds, with words that are not zero,
    // so that a spill behind the last frame can be seen.
    QByteArray extra(2 * 4096, char(0x33)); // frame 1001
    bytes += extra;
    const QString file = path(QStringLiteral("long.alz"));
    WriteFile(file, bytes);
    dialogs.answerFile(file);
    click("SpeedButtonLoadTape");

    EXPECT_EQ(LastKadr, 999);
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_TRUE(KadrIs(999, 1009, 1009));
    // Slots behind frame 999 have to stay zero: the surplus frame is dropped, not loaded out of
    // sight.
    EXPECT_TRUE(std::all_of(Tape + KadrBase(KadrCount), Tape + TapeSlotCount, [](int32_t v) { return v == 0; }));
    // The note waits in a box until it is read, once.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().kind, MessageKind::Warning);
    const QString note = dialogs.messages.first().text;
    EXPECT_TRUE(note.contains(QStringLiteral("1000"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QDir::toNativeSeparators(file))) << note.toStdString();
    EXPECT_EQ(form->TitleFileName, file);
}

// ---------- Figure files ----------

TEST_F(FilesTest, SavePicWritesTheWorkingFrameWithItsPointCount)
{
    FillKadr(0, 4, 359);
    // Saving takes the working frame, not the tape, so the frame has to be copied there first.
    TapeToMade(0);
    const QString file = path(QStringLiteral("fig.ilz"));
    const QString before = title();
    dialogs.answerFile(file);
    click("SpeedButtonSaveKadr");

    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("SaveDialogPic"));
    EXPECT_EQ(dialogs.fileDialogs[0].filter, QStringLiteral("Лазерные фигуры|*.ilz"));
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, QStringLiteral(".\\image001.ilz"));
    const QByteArray bytes = ReadFile(file);
    ASSERT_EQ(bytes.size(), 8192);
    // Slot 4090 as raw bytes. Read low byte first they are 0x8168, which is 32,768 + 360, one more
    // than the length 359. The comparison below uses EncodeFigure and would follow a change in
    // that encoder; these two bytes would not.
    EXPECT_EQ(uint8_t(bytes[8180]), 0x68);
    EXPECT_EQ(uint8_t(bytes[8181]), 0x81);
    EXPECT_EQ(bytes, FigureBytes(4, 359));
    EXPECT_EQ(title(), before);

    // An existing file is replaced without a question.
    MadeBuffer[LengSlot] = 9;
    dialogs.answerFile(file);
    click("SpeedButtonSaveKadr");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The length alone was changed, so this proves that the file was written again.
    EXPECT_EQ(ReadFile(file), FigureBytes(4, 9));

    // Cancelled: nothing written.
    MadeBuffer[LengSlot] = 1;
    click("SpeedButtonSaveKadr");
    // The file still has length 9; a length of 1 would mean that a cancelled dialog had written
    // it.
    EXPECT_EQ(ReadFile(file), FigureBytes(4, 9));
}

TEST_F(FilesTest, FailedSavePicNamesTheFile)
{
    const QString target = path(QStringLiteral("no/folder/fig.ilz"));
    dialogs.answerFile(target);
    click("SpeedButtonSaveKadr");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(target)));
}

TEST_F(FilesTest, SavedFigureInsertedBackKeepsAllItsPoints)
{
    FillKadr(0, 6, 359);
    TapeToMade(0);
    const QString file = path(QStringLiteral("fig.ilz"));
    dialogs.answerFile(file);
    click("SpeedButtonSaveKadr");
    // Clears the length in the tape and, through TapeToMade, in the working frame, so that 359 can
    // come back only from the file.
    Kadr(0)[LengSlot] = 0;
    TapeToMade(0);

    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");
    EXPECT_EQ(KadrLeng(0), 359);
    EXPECT_EQ(MadeBuffer[LengSlot], 359);
    EXPECT_TRUE(KadrIs(0, 6, 359));
}

TEST_F(FilesTest, InsertWithTheOptionOnInTheMiddleMovesTheFollowingFramesUp)
{
    threeFrameShow(1);
    setInsertOption(true);
    const QString file = path(QStringLiteral("fig.ilz"));
    WriteFile(file, FigureBytes(9, 41));
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");

    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("OpenDialogPic"));
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, QStringLiteral(".\\*.ilz"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The tags go from 1, 2, 3 to 1, 9, 2, 3: the new frame takes index 1 and the frame that stood
    // there moves to 2.
    EXPECT_EQ(LastKadr, 3);
    EXPECT_TRUE(KadrIs(0, 1, 20));
    EXPECT_TRUE(KadrIs(1, 9, 41));
    EXPECT_TRUE(KadrIs(2, 2, 21));
    EXPECT_TRUE(KadrIs(3, 3, 22));
    EXPECT_EQ(KadrLeng(4), 0);
    // The current frame is still the one with tag 2, now at index 2. The working frame follows it
    // and does not show the inserted figure.
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 2);
    // The bar reaches 100 frames past the last one: 3 + 100.
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), 103);
    EXPECT_EQ(std::memcmp(MadeBuffer, Kadr(2), sizeof(int32_t) * KadrSlotCount), 0);
    EXPECT_EQ(form->filesArea().dialog(QStringLiteral("SaveDialogPic"))->fileName, file);
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());

    // A second insertion goes behind the first.
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");
    // Inserting at the current index 2 gives 1, 9, 9, 2, 3, and the current index again steps on
    // by one.
    EXPECT_EQ(LastKadr, 4);
    EXPECT_TRUE(KadrIs(2, 9, 41));
    EXPECT_TRUE(KadrIs(3, 2, 21));
    EXPECT_TRUE(KadrIs(4, 3, 22));
    EXPECT_EQ(CurrentKadr, 3);
}

TEST_F(FilesTest, InsertWithTheOptionOnCancelledMovesNothingButStepsOn)
{
    threeFrameShow(1);
    setInsertOption(true);
    click("SpeedButtonOpenInsertKadr");
    EXPECT_EQ(LastKadr, 2);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(KadrIs(k, k + 1, 20 + k)) << k;
    // With the option on, the current frame steps from 1 to 2 even though nothing was inserted.
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 2);
    // The range of the bar is set anew only when a figure was really loaded, so the old maximum
    // stays.
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), 240);
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
}

TEST_F(FilesTest, InsertWithTheOptionOffPastTheEndReplacesThatFrame)
{
    FillKadr(0, 1, 20);
    LastKadr = 0;
    // Set without moving the bar, which makes the check of its position below meaningful: loading
    // the figure has to bring the bar to 5.
    CurrentKadr = 5;
    const QString file = path(QStringLiteral("fig.ilz"));
    WriteFile(file, FigureBytes(9, 41));
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");

    // Replacing a frame behind the end lengthens the show up to it, so the frames between 0 and 5
    // now belong to it.
    EXPECT_EQ(LastKadr, 5);
    EXPECT_EQ(CurrentKadr, 5);
    EXPECT_TRUE(KadrIs(0, 1, 20));
    EXPECT_TRUE(KadrIs(5, 9, 41));
    EXPECT_EQ(KadrLeng(6), 0);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), 105);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 5);
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral(" Загрузка фигуры..."));
}

TEST_F(FilesTest, InsertIntoAOneFrameShowSpansTheScrollBarToHundred)
{
    const QString file = path(QStringLiteral("fig.ilz"));
    QByteArray bytes = FigureBytes(2, 7);
    // One byte too many is still accepted, while 8194 bytes are refused in the test of refused
    // figures.
    bytes.append('x'); // 8193 bytes: the last one is ignored
    WriteFile(file, bytes);
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(KadrIs(0, 2, 7));
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->minimum(), 0);
    // The last frame is 0, so the bar ends at 0 + 100.
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), 100);
}

TEST_F(FilesTest, ARefusedFigureMovesNothingAndKeepsTheWorkingFrame)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ilz")));
    const struct {
        const char* name;
        int size; // -1: do not write
        bool wrongFormat;
    } cases[] = {
        {"short.ilz", 8191, true},
        {"long.ilz", 8194, true},
        {"empty.ilz", 0, true},
        {"folder.ilz", -1, false},
        {"absent.ilz", -1, false},
    };
    for (bool option : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (option ? " option on" : " option off"));
            // Built anew for each case, so that damage done by one case cannot hide in the next.
            threeFrameShow(1);
            MadeBuffer[0] = 4242; // a working frame that differs from the current frame
            setInsertOption(option);
            const QString file = path(QString::fromLatin1(c.name));
            if (c.size >= 0)
                WriteFile(file, QByteArray(c.size, char(0x44)));
            dialogs.messages.clear();
            dialogs.answerFile(file);
            click("SpeedButtonOpenInsertKadr");

            expectOneRefusal(file, c.wrongFormat);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(LastKadr, 2);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(KadrIs(k, k + 1, 20 + k)) << k;
            EXPECT_EQ(KadrLeng(3), 0);
            EXPECT_EQ(MadeBuffer[0], Kadr(1)[0]); // the working frame is the current frame again
            // Unlike a cancelled dialog with the option on, a refused file does not step to the
            // next frame.
            EXPECT_EQ(CurrentKadr, 1);
            EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), 240);
            EXPECT_NE(form->filesArea().dialog(QStringLiteral("SaveDialogPic"))->fileName, file);
            EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
        }
    }
}

TEST_F(FilesTest, InsertWithTheOptionOnIntoAFullShowIsRefused)
{
    // Without a wider range the bar could not be set to 998 below.
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setMaximum(1099);
    // Only the last three frames are filled, with tags 7, 8 and 9. A move towards the end would
    // show in them first.
    for (int k = 997; k < KadrCount; ++k)
        FillKadr(k, k - 990, 30);
    LastKadr = 999;
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(998);
    TapeToMade(998);
    setInsertOption(true);
    const QString file = path(QStringLiteral("fig.ilz"));
    WriteFile(file, FigureBytes(2, 7));
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(file)));
    EXPECT_EQ(LastKadr, 999);
    for (int k = 997; k < KadrCount; ++k)
        EXPECT_TRUE(KadrIs(k, k - 990, 30)) << k;
    // Moving the frames up would push frame 999 into this space, where no later check of the
    // frames would find it.
    EXPECT_TRUE(std::all_of(Tape + KadrBase(KadrCount), Tape + TapeSlotCount, [](int32_t v) { return v == 0; }));
    EXPECT_EQ(CurrentKadr, 998);
    EXPECT_EQ(std::memcmp(MadeBuffer, Kadr(998), sizeof(int32_t) * KadrSlotCount), 0);

    // With the option off the last frame can still be replaced.
    setInsertOption(false);
    // Replacing needs no free frame, so it works even at the last index, where an insertion has no
    // room.
    CurrentKadr = 999;
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");
    // Still the one message from the refusal above, as the list was not cleared.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(KadrIs(999, 2, 7));
    EXPECT_EQ(LastKadr, 999);
}

TEST_F(FilesTest, UndoAfterAnInsertionBringsBackTheFramesBeforeTheMove)
{
    threeFrameShow(1);
    setInsertOption(true);
    const QString file = path(QStringLiteral("fig.ilz"));
    WriteFile(file, FigureBytes(9, 41));
    dialogs.answerFile(file);
    click("SpeedButtonOpenInsertKadr");
    ASSERT_TRUE(KadrIs(1, 9, 41));
    ASSERT_TRUE(Part<TSpeedButton>(form, "SpeedButtonUndo")->isEnabled());

    // One click has to take back everything the insertion did: the moved frames, the new figure
    // and the length of the show.
    click("SpeedButtonUndo");
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(KadrIs(k, k + 1, 20 + k)) << k;
    EXPECT_EQ(KadrLeng(3), 0);
    // Frame 3 is empty again in its coordinates too, not merely hidden by a length of 0.
    EXPECT_EQ(Kadr(3)[0], 0);
    EXPECT_EQ(LastKadr, 2); // and the show's length
}

TEST_F(FilesTest, TheScrollBarNeverReachesPastTheLastFrameOfTheStore)
{
    const QString file = path(QStringLiteral("fig.ilz"));
    WriteFile(file, FigureBytes(9, 41));
    // The maximum is the new last frame plus 100, but at most 999. So 898 gives 998, while 950
    // would give 1050 and is held at 999. With the option on, the last frame grows from 990 to 991
    // before this is worked out.
    const struct {
        bool option;
        int last, current;
        int lastAfter, currentAfter, maximum;
    } cases[] = {
        {false, 898, 898, 898, 898, 998},
        {false, 950, 950, 950, 950, 999},
        {true, 990, 990, 991, 991, 999},
        {false, 999, 999, 999, 999, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        // The first case leaves the maximum at 998, so it is raised again before each case;
        // otherwise position 999 could not be reached.
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setMaximum(999);
        LastKadr = c.last;
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(c.current);
        ASSERT_EQ(CurrentKadr, c.current);
        setInsertOption(c.option);
        dialogs.answerFile(file);
        click("SpeedButtonOpenInsertKadr");
        EXPECT_EQ(LastKadr, c.lastAfter);
        EXPECT_EQ(CurrentKadr, c.currentAfter);
        EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), c.maximum);
        EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), c.currentAfter);
        // The figure lies at the index that was current before the click. With the option on, the
        // current frame has already moved on to the next one.
        EXPECT_TRUE(KadrIs(c.current, 9, 41));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// After New and Open the working frame (and so the preview) is the new frame 1,
// also when the frame bar already stood at 0 while another frame was current.
TEST_F(FilesTest, NewAndOpenLoadTheFirstFrameIntoTheWorkingFrame)
{
    threeFrameShow(0);
    const QString show = path(QStringLiteral("three.alz"));
    dialogs.answerFile(show);
    click("SpeedButtonSaveAsTape");

    form->action(QStringLiteral("itemFinishKadr"))->trigger(); // frame 3 current, the bar stays at 0
    ASSERT_EQ(CurrentKadr, 2);
    ASSERT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 0);
    // The bar already stands at 0, so setting it there changes nothing and cannot load the frame.
    // New has to fill the working frame on its own.
    click("SpeedButtonNewTape");
    EXPECT_TRUE(std::all_of(MadeBuffer, MadeBuffer + KadrSlotCount, [](int32_t v) { return v == 0; }));

    // Repeats the situation for Open: a last frame that is current while the bar stands at 0, this
    // time with unsaved content.
    FillKadr(2, 9, 30);
    LastKadr = 2;
    form->action(QStringLiteral("itemFinishKadr"))->trigger();
    ASSERT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 0);
    dialogs.answerMessage(MessageButton::Discard); // the new frame 3 is not kept
    dialogs.answerFile(show);
    click("SpeedButtonLoadTape");
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_TRUE(std::equal(MadeBuffer, MadeBuffer + KadrSlotCount, Kadr(0)));
    // 20 is the length of frame 0 in the saved show; the discarded frame had 30.
    EXPECT_EQ(MadeBuffer[LengSlot], 20);
}

// ---------- The click and the command by id ----------

// Each file command writes the same bytes whether its button is clicked and the
// dialog answers a path, or it runs by id with that path: the window's host and
// the arguments lead to one body.
TEST_F(FilesTest, TheClickAndTheCommandByIdWriteTheSameBytes)
{
    const QString ildaFilter = QStringLiteral("ILDA, 3D, палитра (*.ild)");
    const struct {
        const char* button;
        const char* id;
        const char* file; // in the working folder when empty; else in a folder of its own per path
        QString filter;
        CommandArgs extra;
    } cases[] = {
        {"SpeedButtonSaveAsTape", "show.saveAs", "show.alz", {}, {}},
        {"SpeedButtonSaveAsTape", "show.saveAs", "show.ild", ildaFilter, {int(IldaFormat::Indexed3D)}},
        {"SpeedButtonSaveKadr", "frame.save", "frame.ilz", {}, {}},
        {"SpeedButtonSaveIniFile", "settings.save", "", {}, {}},
    };
    // Two folders let both ways write under the same file name, so the name cannot be the cause of
    // a difference.
    QDir(dir.path()).mkpath(QStringLiteral("click"));
    QDir(dir.path()).mkpath(QStringLiteral("id"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + std::string(" / ") + c.id);
        const bool own = *c.file != 0;
        const QString byClick = own ? path(QStringLiteral("click/") + QLatin1String(c.file)) : path(IniFileName);
        const QString byId = own ? path(QStringLiteral("id/") + QLatin1String(c.file)) : byClick;

        threeFrameShow(1);
        SettingsBlock[7] = 1234;
        if (own)
            dialogs.answerFile(byClick, c.filter);
        click(c.button);
        const QByteArray clicked = ReadFile(byClick);
        // ReadFile also gives an empty array for a missing file. Without this check two failed
        // writes would compare as equal.
        ASSERT_FALSE(clicked.isEmpty());
        // The settings row uses the same path both times. Without the removal, a command that
        // wrote nothing would pass on the file left by the click.
        QFile::remove(byClick);

        // The same state is set up again, so that anything the click changed in memory cannot
        // affect the second file.
        threeFrameShow(1);
        SettingsBlock[7] = 1234;
        CommandArgs args;
        if (own)
            args << byId;
        args += c.extra;
        ASSERT_TRUE(Commands().run(QString::fromLatin1(c.id), args));
        EXPECT_EQ(ReadFile(byId), clicked);
        // The click has used up its scripted path, so none is left over to answer a dialog of the
        // next case.
        EXPECT_TRUE(dialogs.files.empty());
    }
}
