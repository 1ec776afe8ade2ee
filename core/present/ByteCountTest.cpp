/*
 * Checks two wording helpers against tables, the size text in decimal units and the type label
 * taken from a file name. Rows are compared with EXPECT_EQ, so a failing row does not stop the
 * ones after it, and the streamed input tells which row it was.
 */
#include "core/present/ByteCount.h"

#include "core/present/FileType.h"
#include "core/present/TestPrinting.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(ByteCount, FileSizesInDecimalUnits)
{
    struct Case {
        std::int64_t bytes;
        const char* words;
    };
    // Neighbouring rows pin the rounding: 1499 is 1.499 KB and gives 1, 1500 gives 2, and 999500
    // would round to 1000 KB, so it moves up to 1 MB.
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999499, "999 KB"},
        {999500, "1 MB"},
        {1234567, "1.2 MB"},
        {2000000, "2 MB"},
        {1050000, "1.1 MB"},
        {999950000, "1 GB"},
        {1234567890, "1.23 GB"},
        {1500000000, "1.5 GB"},
        {5000000000000, "5 TB"},
        {-2, "-2 bytes"},
        {-1500, "-2 KB"},
    };
    // A fixed locale keeps the decimal mark independent of the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case& c : cases)
        EXPECT_EQ(ByteCount::file(c.bytes, english), QString::fromLatin1(c.words)) << c.bytes;
    EXPECT_EQ(ByteCount::file(1234567, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1,2 MB"));
}

TEST(FileType, TheUpperCasedExtensionOrFile)
{
    struct Case {
        const char* name;
        const char* type;
    };
    // A dot counts only inside the last path part and with text on both sides of it, hence FILE
    // for ".profile", "trailing." and "folder.d/notes".
    const Case cases[] = {
        {"Report.pdf", "PDF"},
        {"b.PDF", "PDF"},
        {"archive.tar.gz", "GZ"},
        {"README", "FILE"},
        {"trailing.", "FILE"},
        {".profile", "FILE"},
        {"folder.d/notes", "FILE"},
        {"", "FILE"},
        {"photo.jpeg", "JPEG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileType::ofName(QString::fromLatin1(c.name)), QString::fromLatin1(c.type)) << c.name;
}

} // namespace
} // namespace tf
