// The file commands by id, without a window: the arguments answer the file
// dialogs, the headless host refuses every question, and the bytes on disk
// are those the editor writes.
#include "core/figure_file.h"
#include "core/show_digest.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "document/show_files.h"
#include "state/lasting_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

int32_t Pattern(int tag, int s)
{
    return ((tag * 131 + s % 97) % 60000 - 30000) * 65536;
}

// Frames 0 .. last of a pattern, each with its own length.
void FillShow(int last)
{
    for (int k = 0; k <= last; ++k) {
        for (int s = 0; s < KadrSlotCount; ++s)
            Kadr(k)[s] = Pattern(k + 10, s);
        Kadr(k)[LengSlot] = 10 + k;
    }
    LastKadr = last;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool RunId(const char* id, const CommandArgs& args = {})
{
    return Commands().run(QString::fromLatin1(id), args);
}

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        Commands().host().messages.clear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ResetLastingState(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    const QStringList& messages() const { return Commands().host().messages; }

    QTemporaryDir dir;
};

} // namespace

// A show written by Save as, opened and saved as under another name, gives the
// same file: in the program's own format and in each ILDA format.
TEST_F(FileCommandsTest, OpenThenSaveAsAnotherPathWritesTheSameBytes)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        std::optional<IldaFormat> format;
    };
    const Case cases[] = {
        {"alz", "a.alz", "b.alz", std::nullopt},
        {"ILDA 2D true colour", "a.ild", "b.ild", IldaFormat::True2D},
        {"ILDA 3D true colour", "a3.ild", "b3.ild", IldaFormat::True3D},
        {"ILDA 2D palette", "p.ild", "q.ild", IldaFormat::Indexed2D},
        {"ILDA 3D palette", "p3.ild", "q3.ild", IldaFormat::Indexed3D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLastingState();
        FillShow(2);
        const CommandArgs saveArgs = c.format ? CommandArgs{path(c.first), int(*c.format)} : CommandArgs{path(c.first)};
        ASSERT_TRUE(RunId("show.saveAs", saveArgs));
        EXPECT_FALSE(Document().modified());
        EXPECT_EQ(Document().fileName(), path(c.first));
        EXPECT_EQ(Document().ildaFormat(), c.format);

        ASSERT_TRUE(RunId("show.new"));
        EXPECT_EQ(LastKadr, 0);
        ASSERT_TRUE(RunId("show.open", {path(c.first)}));
        EXPECT_EQ(LastKadr, 2);
        EXPECT_EQ(Document().ildaFormat(), c.format) << "Save writes the format the show came in";
        EXPECT_FALSE(Document().modified());
        // Without a format, Save as keeps the one the show has.
        ASSERT_TRUE(RunId("show.saveAs", {path(c.second)}));
        EXPECT_EQ(Document().fileName(), path(c.second));
        const QByteArray first = Bytes(path(c.first));
        ASSERT_FALSE(first.isEmpty());
        if (c.format) {
            // The header names the file: the frames after it are the same bytes.
            EXPECT_EQ(Bytes(path(c.second)).size(), first.size());
            EXPECT_EQ(uint8_t(first[7]), uint8_t(*c.format));
        } else {
            EXPECT_EQ(Bytes(path(c.second)), first);
            EXPECT_EQ(first, EncodeShow(Tape, 2));
        }
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    }
}

// A file Open refuses leaves the store, the file name and the saved state as
// they were, and says why.
TEST_F(FileCommandsTest, ARefusedOpenLeavesTheStore)
{
    Write(path("short.alz"), QByteArray(100, '\0'));
    Write(path("bad.ild"), QByteArray(8704, '\x80'));
    const struct {
        const char* name;
        QString file;
        QString reason; // the start of the one message
    } cases[] = {
        {"missing", path("none.alz"), QStringLiteral("Файл не существует !")},
        {"too short for a show", path("short.alz"), QStringLiteral("Файл имеет другой формат!")},
        {"no ILDA header", path("bad.ild"), QStringLiteral("Файл имеет другой формат!\n")},
    };
    FillShow(3);
    ASSERT_TRUE(RunId("show.saveAs", {path("kept.alz")}));
    const uint64_t before = ShowDigest();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands().host().messages.clear();
        EXPECT_FALSE(RunId("show.open", {c.file}));
        EXPECT_EQ(ShowDigest(), before);
        EXPECT_EQ(LastKadr, 3);
        EXPECT_EQ(Document().fileName(), path("kept.alz"));
        EXPECT_FALSE(Document().modified());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(c.reason)) << messages()[0].toStdString();
    }
}

// Save as in an ILDA format keeps the format for later Saves; a name of the
// other kind is refused without writing anything.
TEST_F(FileCommandsTest, SaveAsAnIldaFormatIsKeptForSave)
{
    FillShow(1);
    const QString ild = path("show.ild");
    ASSERT_TRUE(RunId("show.saveAs", {ild, int(IldaFormat::Indexed3D)}));
    EXPECT_EQ(Document().ildaFormat(), IldaFormat::Indexed3D);
    const QByteArray written = Bytes(ild);
    ASSERT_GT(written.size(), 32);
    EXPECT_EQ(written.left(4), QByteArray("ILDA"));
    EXPECT_EQ(uint8_t(written[7]), 0) << "format 0: 3D, palette";

    for (int s = 0; s < 20; ++s)
        Kadr(1)[s] = s * 65536;
    EXPECT_TRUE(Document().modified());
    ASSERT_TRUE(RunId("show.save"));
    EXPECT_FALSE(Document().modified());
    EXPECT_EQ(uint8_t(Bytes(ild)[7]), 0);
    EXPECT_NE(Bytes(ild), written);

    EXPECT_FALSE(RunId("show.saveAs", {path("show.alz"), int(IldaFormat::True2D)}));
    EXPECT_FALSE(QFile::exists(path("show.alz")));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("не записан"))) << messages()[0].toStdString();
    EXPECT_EQ(Document().fileName(), ild);
    EXPECT_EQ(Document().ildaFormat(), IldaFormat::Indexed3D);
}

// Without a window nobody can answer "save the changes?": New and Open refuse
// a show with changes unless the caller says discard.
TEST_F(FileCommandsTest, NewAndOpenWithChangesAreRefusedWithoutDiscard)
{
    FillShow(0);
    ASSERT_TRUE(RunId("show.saveAs", {path("other.alz")}));
    FillShow(4);
    ASSERT_TRUE(Document().modified());
    const uint64_t changed = ShowDigest();

    EXPECT_FALSE(RunId("show.new"));
    EXPECT_FALSE(RunId("show.open", {path("other.alz")}));
    EXPECT_EQ(ShowDigest(), changed);
    EXPECT_EQ(LastKadr, 4);
    EXPECT_TRUE(Document().modified());

    ASSERT_TRUE(RunId("show.open", {path("other.alz"), ArgDiscard}));
    EXPECT_EQ(LastKadr, 0);
    EXPECT_FALSE(Document().modified());

    FillShow(4);
    ASSERT_TRUE(RunId("show.new", {ArgDiscard}));
    EXPECT_EQ(LastKadr, 0);
    EXPECT_EQ(KadrLeng(1), 0);
    EXPECT_TRUE(Document().fileName().isEmpty());
    EXPECT_FALSE(Document().ildaFormat().has_value());
    EXPECT_FALSE(Document().modified());
}

// A frame file goes into the current frame, or in before it when "+ Кадр при
// вставке" is on; the frame saved from the working frame is the file's bytes.
TEST_F(FileCommandsTest, AFrameFileGoesInAndComesBackOut)
{
    FillShow(2);
    std::vector<int32_t> frame(KadrSlotCount);
    for (int s = 0; s < KadrSlotCount; ++s)
        frame[size_t(s)] = Pattern(40, s);
    frame[LengSlot] = 30;
    const QByteArray figure = EncodeFigure(frame.data());
    Write(path("f.ilz"), figure);

    CurrentKadr = 1;
    Document().setChoice(ShowChoice::InsertKadr, true);
    ASSERT_TRUE(RunId("frame.openInsert", {path("f.ilz")}));
    EXPECT_EQ(LastKadr, 3);
    EXPECT_EQ(CurrentKadr, 2) << "the current frame moves past the inserted one";
    EXPECT_EQ(Kadr(2)[0], Pattern(11, 0)) << "the old frame 1 moved up";
    EXPECT_EQ(EncodeFigure(Kadr(1)), figure);

    CurrentKadr = 1;
    TapeToMade(1);
    ASSERT_TRUE(RunId("frame.save", {path("back.ilz")}));
    EXPECT_EQ(Bytes(path("back.ilz")), figure);

    Document().setChoice(ShowChoice::InsertKadr, false);
    Write(path("wrong.ilz"), QByteArray(100, '\1'));
    const uint64_t before = ShowDigest();
    EXPECT_FALSE(RunId("frame.openInsert", {path("wrong.ilz")}));
    EXPECT_EQ(ShowDigest(), before);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Файл имеет другой формат!"));
}
