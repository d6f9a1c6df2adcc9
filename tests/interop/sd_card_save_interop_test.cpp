// Save as with the file type "Карта SD" through the real main window, read back
// by the independent ILDA reader: indexed frames (format 1) in the standard
// 64-colour palette with no palette section, one a frame of the show, the
// laser output's optimiser baked in; the show keeps its own name and format,
// and a name that is not 8.3 is refused with a message, writing nothing.
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "document/show_formats.h"
#include "interchange/ilda_palette.h"
#include "interop/node_ilda_reader.h"
#include "support/app_fixture.h"

#include <QFile>

#include <cstdlib>

class SdCardSaveTest : public AppFixture {};

TEST_F(SdCardSaveTest, SaveAsSdCardWritesIndexedFramesInTheStandardPaletteAndKeepsTheShowsName)
{
    // Three frames of figures in colours the palette does not hold exactly.
    for (int k = 0; k < 3; ++k) {
        Document().setDrawingColour(PointColour{uint8_t(200 - 60 * k), uint8_t(30 + 90 * k), uint8_t(100), false});
        CurrentKadr = k;
        ASSERT_TRUE(Commands().run(QString::fromLatin1(k == 1 ? "figure.star" : "figure.circle")));
    }
    LastKadr = 2;
    const QString nameBefore = Document().fileName();
    const auto formatBefore = Document().ildaFormat();
    const QString file = path(QStringLiteral("SHOW01.ILD"));
    dialogs.answerFile(file, SdCardFilterName());
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs")));
    EXPECT_EQ(Document().fileName(), nameBefore);
    EXPECT_EQ(Document().ildaFormat(), formatBefore);

    QString error;
    const std::vector<NodeSection> sections = ReadWithNode(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const std::vector<const NodeSection*> frames = NodeFrames(sections);
    ASSERT_EQ(frames.size(), 3u);
    for (const NodeSection& s : sections)
        EXPECT_NE(s.type, 2) << "no palette section: the standard palette serves";
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(frames[f]->type, 1);
        EXPECT_GT(frames[f]->points.size(), size_t(BoundedLeng(KadrLeng(int(f))) + 1)) << "the optimiser's anchors and steps";
        int lit = 0;
        for (const NodePoint& p : frames[f]->points) {
            ASSERT_TRUE(p.index >= 0 && p.index < 64) << p.index;
            if (p.flags & 1)
                continue;
            ++lit;
            // The reader's own copy of the standard palette differs from ours
            // by a few steps in places (255, 68, 68 for 255, 64, 64).
            const IldaColour c = IldaDefaultPalette[size_t(p.index)];
            EXPECT_LE(std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b), 12) << p.index;
        }
        EXPECT_GT(lit, 10);
    }

    // A long name: said, nothing written.
    const QString longName = path(QStringLiteral("my_laser_show.ild"));
    dialogs.answerFile(longName, SdCardFilterName());
    EXPECT_FALSE(Commands().run(QStringLiteral("show.saveAs")));
    EXPECT_FALSE(QFile::exists(longName));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.back().text.contains(QStringLiteral("my_laser_show.ild"))) << dialogs.messages.back().text.toStdString();
}
