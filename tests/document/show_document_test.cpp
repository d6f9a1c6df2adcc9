// The show document's notification and the command table, without a window.
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "state/lasting_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// The document, the command table and the frame store are reached through global accessors, so
// what one test leaves behind would reach the next. Resetting on both sides starts each test from
// the defaults and leaves nothing to other suites.
class ShowDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    void TearDown() override { ResetLastingState(); }
};
} // namespace

TEST_F(ShowDocumentTest, OneCommandSendsOneChangedWithEverythingItNoted)
{
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    {
        ShowDocument::Batch outer(Document());
        Document().noteKadrs(5, 7);
        {
            ShowDocument::Batch inner(Document());
            // This range lies below the outer one, and the two merge into one span from the lowest
            // to the highest frame: 5..7 with 2..3 gives 2..7, which takes in frame 4 though
            // nobody noted it.
            Document().noteKadrs(2, 3);
            Document().note(ShowPart::Settings);
        }
        EXPECT_EQ(spy.count(), 0) << "an inner batch's end sends nothing";
    }
    ASSERT_EQ(spy.count(), 1);
    const auto what = spy.at(0).at(0).value<ShowChanges>();
    EXPECT_TRUE(what.has(ShowPart::Frames));
    EXPECT_TRUE(what.has(ShowPart::Settings));
    EXPECT_FALSE(what.has(ShowPart::FileName));
    EXPECT_EQ(what.firstKadr, 2);
    EXPECT_EQ(what.lastKadr, 7);
}

TEST_F(ShowDocumentTest, FramesNotedOutsideTheStoreAreBoundedToIt)
{
    const ShowChanges c = ShowChanges::kadrs(-40, 5000);
    EXPECT_EQ(c.firstKadr, 0);
    EXPECT_EQ(c.lastKadr, MaxKadrIndex);
}

TEST_F(ShowDocumentTest, ModifiedFollowsTheStoreAgainstTheLastSave)
{
    EXPECT_TRUE(Document().modified()) << "nothing was saved or opened yet";
    Document().markSaved();
    EXPECT_FALSE(Document().modified());
    // A plain write to the store, with no note to the document: modified() has to find it by
    // comparing the contents with those at markSaved(). That is why putting the 0 back clears it
    // again.
    Kadr(0)[0] = 42;
    EXPECT_TRUE(Document().modified());
    Kadr(0)[0] = 0;
    EXPECT_FALSE(Document().modified()) << "the same bytes again are no change";
    // The bytes equal the saved ones at this point, so markUnsaved() has to outweigh the
    // comparison.
    Document().markUnsaved();
    EXPECT_TRUE(Document().modified());
}

TEST_F(ShowDocumentTest, ChoicesStartAsTheOptionsWindowShowsThemAndSayWhenTheyChange)
{
    EXPECT_FALSE(Document().choice(ShowChoice::InsertKadr));
    EXPECT_TRUE(Document().choice(ShowChoice::Repeat));
    EXPECT_TRUE(Document().choice(ShowChoice::SpringCopyGroup));
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    Document().setChoice(ShowChoice::Repeat, true);
    EXPECT_EQ(spy.count(), 0) << "setting what is already set changes nothing";
    Document().setChoice(ShowChoice::Repeat, false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).value<ShowChanges>().has(ShowPart::Choices));
    ResetLastingState();
    EXPECT_TRUE(Document().choice(ShowChoice::Repeat));
}

TEST_F(ShowDocumentTest, TheTableRefusesUnknownIdsAndControlsWithoutAnOperation)
{
    EXPECT_FALSE(Commands().run(QStringLiteral("no.such.command")));
    // find() returns the listed entry although it has no operation, so run() refuses it for
    // another reason than an unknown id.
    const Command* morph = Commands().find(QStringLiteral("range.morph"));
    ASSERT_NE(morph, nullptr);
    EXPECT_FALSE(morph->isEnabled()) << "an item shown without an operation has no body";
    EXPECT_FALSE(Commands().run(QStringLiteral("range.morph")));
    const Command* byControl = Commands().forControl(QStringLiteral("N27"));
    ASSERT_NE(byControl, nullptr);
    EXPECT_EQ(byControl->id, QStringLiteral("frame.copy"));
    // Both control names must lead to the same table entry, so the pointers are compared and not
    // only the ids.
    EXPECT_EQ(Commands().forControl(QStringLiteral("SpeedButtonCopyKadrToBuff")), byControl);
}

TEST_F(ShowDocumentTest, EveryControlRunsOneCommandAndEveryIdIsListedOnce)
{
    QStringList ids, controls;
    for (const Command& c : Commands().all()) {
        EXPECT_FALSE(ids.contains(c.id)) << c.id.toStdString();
        ids << c.id;
        for (const QString& name : c.controls) {
            EXPECT_FALSE(controls.contains(name)) << name.toStdString() << " runs two commands";
            controls << name;
        }
    }
    // An empty table would pass the loop above without a single check; this floor rules that out.
    EXPECT_GT(ids.size(), 50);
}
