// A path chosen on this computer never silently replaces another computer's path to a file
// of the same name.

#include "settings/modSettingsPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct KeptPathCase
{
    const char *name;
    const char *stored;
    const char *chosen;
    bool keepsStored;
};

void PrintTo(const KeptPathCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeptPathTable : public ::testing::TestWithParam<KeptPathCase>
{
};

TEST_P(KeptPathTable, KeepsAnotherComputersPathToTheSameName)
{
    const KeptPathCase &c = GetParam();
    const QString stored = QString::fromUtf8(c.stored);
    const QString chosen = QString::fromUtf8(c.chosen);
    EXPECT_EQ(KeptPath(stored, chosen), c.keepsStored ? stored : chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeptPathTable,
    ::testing::Values(
        KeptPathCase {"WindowsFileSameName", "C:\\Vela\\logo.bmp", "/home/cook/logo.bmp", true},
        KeptPathCase {"LetterCaseIgnored", "C:\\Vela\\LOGO.BMP", "/home/cook/logo.bmp", true},
        KeptPathCase {"AnotherName", "C:\\Vela\\logo.bmp", "/home/cook/shop.png", false},
        KeptPathCase {"FolderWithTrailingSeparator", "D:\\Backup\\Daily\\", "/mnt/usb/Daily", true},
        KeptPathCase {"NothingStored", "", "/home/cook/logo.bmp", false},
        KeptPathCase {"NothingChosen", "C:\\Vela\\logo.bmp", "", false}),
    [](const auto &tpi) { return std::string(tpi.param.name); });

// A stored path this computer has is its own: another file of that name replaces it.
TEST(KeptPath, AStoredPathOfThisComputerIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = dir.filePath(QStringLiteral("logo.bmp"));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(KeptPath(own, QStringLiteral("/media/usb/logo.bmp")), "/media/usb/logo.bmp");
    EXPECT_EQ(PathFileName(QStringLiteral("C:\\Vela/CRRpts\\Kitchen.rpt")), "Kitchen.rpt");
}

} // namespace
