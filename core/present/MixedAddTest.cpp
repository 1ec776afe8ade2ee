/*
 * Drives MixedAdd's static functions through tables of typed texts and compares each result with
 * the expected one. The parse tests pass a fixed now and zone, so "tomorrow" always means the same
 * day, and they pass a QuickAdd::Dates that says whether date words are read from the text or
 * taken from a tapped offer. The remaining tests cover split, previewAddress and host, which need
 * no time. Case texts are UTF-8 literals turned into QString before each call.
 */
#include "core/present/MixedAdd.h"

#include "core/model/values/LocalTime.h"
#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

using Kind = TaskRecord::Kind;

// Must stay above kMixedAddNow, which uses it: namespace-scope objects in one file are initialised
// in the order they are written.
const QTimeZone kMixedAddZone("Europe/Berlin");
// A Thursday morning, so "tomorrow" in the tests below is 2026-03-06.
const QDateTime kMixedAddNow = LocalTime::resolve(QDate(2026, 3, 5), QTime(10, 0), kMixedAddZone);

using testing::opt;

TEST(MixedAdd, Parse)
{
    // The defaults describe a plain to-do without a star, so a row spells out only what differs
    // from that.
    struct Case {
        const char* text;
        Kind kind;
        const char* title;
        const char* url = nullptr;
        const char* page = nullptr;
        bool starred = false;
    };
    // The star rows show that "!" counts only when it stands alone: "buy milk!" and "!buy" keep it
    // in the title, and "! !" gives up one mark and keeps the other as its title. The page rows
    // show that a semicolon or line break ends the title and starts the page text. "page:" with
    // nothing after it stays a to-do, while "page:  ;" is a page with an empty title. Several
    // lines make a page without any prefix, but blank lines around a single line do not.
    const std::vector<Case> cases{
        {"! buy milk", Kind::todo, "buy milk", nullptr, nullptr, true},
        {"buy milk !", Kind::todo, "buy milk", nullptr, nullptr, true},
        {"!", Kind::todo, "", nullptr, nullptr, true},
        {"  !  ", Kind::todo, "", nullptr, nullptr, true},
        {"! !", Kind::todo, "!", nullptr, nullptr, true},
        {"buy milk!", Kind::todo, "buy milk!"},
        {"!buy", Kind::todo, "!buy"},
        {"page: Trip; pack bags\nbook hotel", Kind::page, "Trip", nullptr, "pack bags\nbook hotel"},
        {"PAGE:Trip", Kind::page, "Trip"},
        {"/page Trip notes", Kind::page, "Trip notes"},
        {"/page:: Trip", Kind::page, "Trip"},
        {"/page\nTrip\nmore", Kind::page, "Trip", nullptr, "more"},
        {"/pages of it", Kind::todo, "/pages of it"},
        {"page:", Kind::todo, "page:"},
        {"page:  ;", Kind::page, ""},
        {"! page: Trip", Kind::page, "Trip", nullptr, nullptr, true},
        {"Groceries\n  eggs  \n milk ", Kind::page, "Groceries", nullptr, "eggs  \n milk"},
        {"\n  one line  \n", Kind::todo, "one line"},
        {"first\u2028second", Kind::page, "first", nullptr, "second"},
        {"https://example.com/a   read   later", Kind::link, "read later", "https://example.com/a"},
        {"read later https://example.com/a", Kind::link, "read later", "https://example.com/a"},
        {"read https://example.com/a later", Kind::todo, "read https://example.com/a later"},
        {"https://www.example.com/a?b", Kind::link, "example.com", "https://www.example.com/a?b"},
        {"http://example.org", Kind::link, "example.org", "http://example.org"},
        {"HTTPS://example.com", Kind::todo, "HTTPS://example.com"},
        {"see https://a.example x https://b.example", Kind::todo, "see https://a.example x https://b.example"},
        {"! https://example.com !", Kind::link, "example.com", "https://example.com", nullptr, true},
        {"https://", Kind::todo, "https://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MixedAdd m = MixedAdd::parse(QString::fromUtf8(c.text), kMixedAddNow, kMixedAddZone, QuickAdd::Dates::read());
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.title, QString::fromUtf8(c.title));
        EXPECT_EQ(m.url, opt(c.url));
        EXPECT_EQ(m.page, opt(c.page));
        EXPECT_EQ(m.starred, c.starred);
        // The QuickAdd reading exists for to-dos only, so pages and links must come back without
        // one.
        EXPECT_EQ(m.quick.has_value(), c.kind == Kind::todo);
    }
}

TEST(MixedAdd, ToDoReadsDates)
{
    // The star mark is found between other words here, not just at the ends. "tomorrow" and "!"
    // leave the title, while the hashtag stays in it and is listed in tags as well.
    const MixedAdd read = MixedAdd::parse(QStringLiteral("pay rent tomorrow ! #bills"), kMixedAddNow, kMixedAddZone, QuickAdd::Dates::read());
    EXPECT_EQ(read.title, QStringLiteral("pay rent #bills"));
    EXPECT_TRUE(read.starred);
    // ASSERT rather than EXPECT, since the next lines dereference the optional.
    ASSERT_TRUE(read.quick);
    EXPECT_EQ(read.quick->dueDate, QStringLiteral("2026-03-06"));
    EXPECT_EQ(read.quick->tags, QStringList{"bills"});

    // A tapped offer wins over the text: its due date and repeat are used, and "tomorrow" stays in
    // the title as an ordinary word.
    QuickAdd chosen;
    chosen.dueDate = QStringLiteral("2026-04-01");
    chosen.recurrenceType = QStringLiteral("month");
    chosen.recurrenceInterval = 1;
    const MixedAdd tapped
        = MixedAdd::parse(QStringLiteral("pay rent tomorrow"), kMixedAddNow, kMixedAddZone, QuickAdd::Dates::tapped(chosen));
    EXPECT_EQ(tapped.title, QStringLiteral("pay rent tomorrow"));
    EXPECT_EQ(tapped.quick->dueDate, QStringLiteral("2026-04-01"));
    EXPECT_EQ(tapped.quick->recurrenceType, QStringLiteral("month"));
    // Tapped without a record means no dates at all, even though the text holds a date word.
    EXPECT_FALSE(MixedAdd::parse(QStringLiteral("pay tomorrow"), kMixedAddNow, kMixedAddZone, QuickAdd::Dates::tapped()).quick->dueDate);

    // With no real "now" the weekday and week words stay in the title.
    const MixedAdd noNow = MixedAdd::parse(QStringLiteral("plan every fri next week"), QDateTime(), kMixedAddZone,
        QuickAdd::Dates::read());
    EXPECT_EQ(noNow.title, QStringLiteral("plan every fri next week"));
    ASSERT_TRUE(noNow.quick);
    EXPECT_EQ(noNow.quick->dueDate, std::nullopt);
    EXPECT_EQ(noNow.quick->recurrenceType, std::nullopt);
}

TEST(MixedAdd, Split)
{
    // The separator test gets a whole code point, so a character stored as two UTF-16 units
    // reaches it in one piece.
    const auto semicolon = [](char32_t s) { return s == U';'; };
    struct Case {
        const char* text;
        MixedAdd::Split expected;
    };
    // Only the first separator with text before it cuts: " a ; b ; c " gives "a" and "b ; c". An
    // empty side is dropped, so ";x" and "x;" both give "x" with no second part. Both parts are
    // trimmed, and the emoji row checks that surrogate pairs survive the cut.
    const std::vector<Case> cases{
        {";x", {QStringLiteral("x"), std::nullopt}},
        {"x;", {QStringLiteral("x"), std::nullopt}},
        {" a ; b ; c ", {QStringLiteral("a"), QStringLiteral("b ; c")}},
        {"  plain  ", {QStringLiteral("plain"), std::nullopt}},
        {"", {QString(), std::nullopt}},
        {"🎉;🎈", {QStringLiteral("🎉"), QStringLiteral("🎈")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixedAdd::split(QString::fromUtf8(c.text), semicolon), c.expected) << c.text;
}

TEST(MixedAdd, PreviewAddressAndHost)
{
    const std::vector<std::pair<const char*, const char*>> previews{
        {"https://example.com/a read", "https://example.com/a"},
        {"buy milk", nullptr},
        {"https://", nullptr},
        {"https://?q=1", nullptr},
        {"https://#top", nullptr},
        {"page: https://example.com", nullptr},
    };
    for (const auto& [text, expected] : previews)
        EXPECT_EQ(MixedAdd::previewAddress(QString::fromUtf8(text)), opt(expected)) << text;

    const std::vector<std::pair<const char*, const char*>> hosts{
        {"https://www.example.com/a", "example.com"},
        {"http://sub.example.com?x", "sub.example.com"},
        {"https://WWW.example.com", "WWW.example.com"},
        {"ftp://example.com", "ftp://example.com"},
        {"https://", "https://"},
    };
    for (const auto& [address, expected] : hosts)
        EXPECT_EQ(MixedAdd::host(QString::fromUtf8(address)), QString::fromUtf8(expected)) << address;
}

} // namespace
} // namespace tf
