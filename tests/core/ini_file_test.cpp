/*
 * Checks that a block of 256 integer slots is stored as one byte per slot, and how loading and
 * saving report trouble. A missing file is a result of its own that leaves the block alone, while
 * a failed save returns false with a message naming the file.
 */
#include "core/ini_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

TEST(IniFile, KeepsTheLowByteOfEverySlot)
{
    std::vector<int32_t> block(256, 0);
    // 300 is 256 + 44, so 44 is stored; -1 has all bits set and gives 255, the same byte as 255
    // itself.
    block[0] = 300;
    block[1] = -1;
    block[2] = 255;
    const QByteArray bytes = EncodeIniBlock(block.data());
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(uint8_t(bytes[0]), 44);
    EXPECT_EQ(uint8_t(bytes[1]), 255);
    EXPECT_EQ(uint8_t(bytes[2]), 255);

    std::vector<int32_t> back(256, -7);
    ApplyIniBytes(bytes, back.data());
    EXPECT_EQ(back[0], 44);
    EXPECT_EQ(back[1], 255); // bytes are read unsigned
}

TEST(IniFile, MissingFileChangesNothing)
{
    QTemporaryDir dir;
    std::vector<int32_t> block(256, 3);
    QString error;
    EXPECT_EQ(LoadIniFile(dir.filePath("none.ini"), block.data(), &error), IniLoad::Missing);
    EXPECT_EQ(block[0], 3);
}

TEST(IniFile, SaveIntoAMissingFolderFailsWithTheReason)
{
    QTemporaryDir dir;
    std::vector<int32_t> block(256, 1);
    QString error;
    EXPECT_FALSE(SaveIniFile(dir.filePath("no/such/folder/OrvAniBN.ini"), block.data(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("OrvAniBN.ini")));
}
