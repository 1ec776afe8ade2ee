/*
 * Runs the paste decision over a table of picture, address and text combinations and compares each
 * result whole: kind, addresses and text. Rows that differ in one input show which input wins.
 */
#include "core/pages/PagePaste.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(PagePaste, DecideOverEveryCombination)
{
    const QUrl fileA = QUrl::fromLocalFile("/tmp/a.png");
    const QUrl fileB = QUrl::fromLocalFile("/tmp/b b.txt");
    const QUrl web("https://example.com/x");
    const std::vector<QUrl> none;
    // The web address stands between the two files, so the expected {fileA, fileB} shows both that
    // it is dropped and that the files keep their order.
    const std::vector<QUrl> files = {fileA, web, fileB};
    const std::vector<QUrl> webOnly = {web};
    // Parsed without the blanks and the line feed that its row puts around the address, so the
    // match depends on the text being trimmed first.
    const QUrl textFile("file:///home/me/notes.txt");
    struct Case {
        const char* what;
        bool image;
        const std::vector<QUrl>& urls;
        // Absent is not the same as empty: without a text, a picture is chosen before the files
        // are looked at, as in the row with a picture, files and no text.
        std::optional<QString> text;
        PagePaste expected;
    } cases[] = {
        {"picture alone", true, none, std::nullopt, PagePaste::picture()},
        {"nothing at all", false, none, std::nullopt, PagePaste::nothing()},
        {"picture with its address", true, files, QString(" https://example.com/pic.png\n"), PagePaste::picture()},
        {"picture with words", true, none, QString("nice view"), PagePaste::written("nice view")},
        {"picture with words and files", true, files, QString("nice view"), PagePaste::files({fileA, fileB})},
        {"picture and files, no text", true, files, std::nullopt, PagePaste::picture()},
        {"files, whatever the text", false, files, QString("words"), PagePaste::files({fileA, fileB})},
        {"files without text", false, files, std::nullopt, PagePaste::files({fileA, fileB})},
        {"web urls are dropped", false, webOnly, std::nullopt, PagePaste::nothing()},
        {"web urls and words", false, webOnly, QString("words"), PagePaste::written("words")},
        {"a file address as text", false, none, QString("  file:///home/me/notes.txt \n"), PagePaste::files({textFile})},
        {"a file address with a second line", false, none, QString("file:///home/me/notes.txt\nmore"),
            PagePaste::written("file:///home/me/notes.txt\nmore")},
        {"a file address that does not parse", false, none, QString("file://%zz"), PagePaste::written("file://%zz")},
        {"picture with a file address", true, none, QString("file:///home/me/notes.txt"), PagePaste::picture()},
        {"FILE:// is not the prefix", false, none, QString("FILE:///x"), PagePaste::written("FILE:///x")},
        {"three blanks", false, none, QString("   "), PagePaste::written("   ")},
        {"empty text", false, none, QString(""), PagePaste::nothing()},
        {"picture and empty text", true, none, QString(""), PagePaste::picture()},
        {"picture and blanks", true, none, QString("  "), PagePaste::written("  ")},
    };
    for (const auto& c : cases) {
        const PagePaste got = PagePaste::decide(c.image, c.urls, c.text);
        // Naming the row matters since EXPECT_EQ lets the loop go on, and one run can report
        // several rows.
        EXPECT_EQ(got, c.expected) << c.what;
    }
}
