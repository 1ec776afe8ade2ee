/*
 * Tests how a task reads, stores and compares its kind word, which addresses count as web links,
 * and what the long constructor leaves empty. The tables of cases share withKind(), which builds a
 * plain task and swaps in the word under test.
 */
#include "core/model/records/TaskRecord.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Sets kindValue directly, since setKind() takes only the four kinds and could store neither an
// absent nor an unknown word.
TaskRecord withKind(std::optional<QString> word)
{
    TaskRecord t("t1", 0, "l1", "T", "a0", false, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    t.kindValue = std::move(word);
    return t;
}

TEST(TaskRecord, KindWordsAreReadByTheirRules)
{
    using Kind = TaskRecord::Kind;
    struct Case {
        std::optional<QString> word;
        std::optional<Kind> parsed;
        Kind kind;
        bool isTodo;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, Kind::todo, true},
        {"todo", Kind::todo, Kind::todo, true},
        {"page", Kind::page, Kind::page, false},
        {"note", Kind::page, Kind::page, false},
        {"link", Kind::link, Kind::link, false},
        {"file", Kind::file, Kind::file, false},
        {"Page", std::nullopt, Kind::todo, true},
        {"video", std::nullopt, Kind::todo, true},
        {"", std::nullopt, Kind::todo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.value_or("<absent>").toStdString());
        // An absent word has nothing to parse, so that row tests only kind() and isTodo().
        if (c.word) {
            EXPECT_EQ(TaskRecord::kindFromRawValue(*c.word), c.parsed);
        }
        TaskRecord t = withKind(c.word);
        EXPECT_EQ(t.kind(), c.kind);
        EXPECT_EQ(t.isTodo(), c.isTodo);
    }
}

TEST(TaskRecord, SettingAKindStoresItsWord)
{
    TaskRecord t = withKind("note");
    // The kind was a page before and after; only the stored word changes, from "note" to "page".
    t.setKind(TaskRecord::Kind::page);
    EXPECT_EQ(t.kindValue, QStringLiteral("page"));
    // Each kind must survive being written as a word and parsed again.
    for (TaskRecord::Kind k : TaskRecord::allKinds())
        EXPECT_EQ(TaskRecord::kindFromRawValue(TaskRecord::rawValue(k)), k);
    EXPECT_NE(withKind(std::nullopt), withKind("todo")) << "an absent word and \"todo\" read alike but differ";
}

TEST(TaskRecord, WebLinksAreLinkItemsWithAnHttpAddress)
{
    struct Case {
        std::optional<QString> word;
        std::optional<QString> url;
        bool isWebLink;
    };
    const Case cases[] = {
        {"link", "https://example.com/a", true},
        {"link", "http://example.com", true},
        {"link", "HTTPS://EXAMPLE.COM", true},
        {"link", "ftp://example.com", false},
        {"link", "mailto:a@example.com", false},
        {"link", "httpx://example.com", false},
        {"link", std::nullopt, false},
        {"todo", "https://example.com", false},
        {std::nullopt, "https://example.com", false},
        {"Link", "https://example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.word.value_or("<absent>") + " " + c.url.value_or("<absent>")).toStdString());
        TaskRecord t = withKind(c.word);
        t.url = c.url;
        EXPECT_EQ(t.isWebLink(), c.isWebLink);
    }
}

TEST(TaskRecord, TheInitialiserMakesAPlainNewToDo)
{
    // Completed, with a completion time and user passed in, to show that these are kept while the
    // fields the constructor does not take stay empty.
    TaskRecord t("t1", 0, "l1", "Title", "a0", true, "2024-05-01", std::nullopt, std::nullopt, true, "2024-05-01T10:00:00Z",
        "u1", std::nullopt, std::nullopt, "u1");
    EXPECT_EQ(t.kindValue, QStringLiteral("todo"));
    EXPECT_FALSE(t.createdAt || t.updatedAt || t.assignedAt || t.url);
    EXPECT_FALSE(t.createdVia || t.assignedVia || t.completedVia || t.agentClaimed);
    EXPECT_EQ(t.completedAt, QStringLiteral("2024-05-01T10:00:00Z"));
    EXPECT_TRUE(TaskRecord::isLeaf());
    EXPECT_EQ(TaskRecord::maxTitle, 255);
}

} // namespace
} // namespace tf
