/*
 * Checks that reading, writing, copying and matching of item links agree with one another. One
 * fixed id and its upper-case form feed the cases: the reader must return the lower-case form,
 * while the pasted-text search must return the record with its id as stored. The tests share just
 * these two constants and touch no store.
 */
#include "core/present/TaskLink.h"
#include "core/present/TestPrinting.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

const QString id = QStringLiteral("0192f3a4-5b6c-7d8e-9fa0-b1c2d3e4f5a6");
// Built from id, which is initialised first because it stands above in the same file; swapping the
// two would upper-case a string that is not ready.
const QString upper = id.toUpper();

TEST(TaskLink, ReadsIdsOutOfLinksAndBareIds)
{
    struct Case {
        QString text;
        std::optional<QString> id;
    } cases[] = {
        {QStringLiteral("tf://task/") + upper, id},
        {QStringLiteral("TALLYFORGE://TASK/") + upper, id},
        {QStringLiteral("tallyforge://task/") + id + QStringLiteral("/"), id},
        {QStringLiteral("tf://task/") + id + QStringLiteral("/more"), std::nullopt},
        {QStringLiteral("tf://list/") + id, std::nullopt},
        {QStringLiteral("tf://task/not-a-uuid"), std::nullopt},
        {QStringLiteral("https://any.example.org/app/tasks/") + upper, id},
        {QStringLiteral("http://localhost:4000/app/tasks/") + id, id},
        {QStringLiteral("https://example.org/app?list=x&task=") + upper, id},
        {QStringLiteral("https://example.org/app/lists/7?task=") + id, id},
        {QStringLiteral("https://example.org/App/tasks/") + id, std::nullopt},
        {QStringLiteral("https://example.org/app?Task=") + id, std::nullopt},
        {QStringLiteral("https://example.org/app?task"), std::nullopt},
        {QStringLiteral("https://example.org/app?task=12"), std::nullopt},
        {QStringLiteral("https://example.org/other/tasks/") + id, std::nullopt},
        {QStringLiteral("ftp://example.org/app/tasks/") + id, std::nullopt},
        {QStringLiteral("  <") + upper + QStringLiteral(">\n"), id},
        {id.left(35), std::nullopt},
        {id.left(35) + QStringLiteral("g"), std::nullopt},
        // Looser forms that a general UUID reader takes are not ids here.
        {QStringLiteral("{") + id + QStringLiteral("}"), std::nullopt},
        {QString(id).remove(u'-'), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("just words"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskLink::id(c.text), c.id) << c.text.toStdString();
}

TEST(TaskLink, WrittenLinksReadBack)
{
    EXPECT_EQ(TaskLink::string(id), QStringLiteral("tf://task/") + id);
    EXPECT_EQ(TaskLink::url(id).toString(), TaskLink::string(id));
    EXPECT_EQ(TaskLink::webPath(id), QStringLiteral("/app/tasks/") + id);
    EXPECT_EQ(TaskLink::id(TaskLink::string(id)), id);
    // webPath gives a path without a host, so a scheme and host go in front before it can be read
    // back.
    EXPECT_EQ(TaskLink::id(QStringLiteral("https://tf.example") + TaskLink::webPath(id)), id);
    EXPECT_TRUE(TaskLink::schemes().contains(TaskLink::scheme));
    EXPECT_TRUE(TaskLink::schemes().contains(QStringLiteral("tallyforge")));
}

TEST(TaskLink, CopiedText)
{
    const QString other = QStringLiteral("0192f3a4-0000-7000-8000-000000000001");
    EXPECT_EQ(TaskLink::text({}), QString());
    // With one item the title is left out, so the copied text is itself a readable link.
    EXPECT_EQ(TaskLink::text({{id, QStringLiteral("Buy milk")}}), QStringLiteral("tf://task/") + id);
    EXPECT_EQ(TaskLink::text({{id, QStringLiteral("Buy milk")}, {other, QStringLiteral("Call")}}),
        QStringLiteral("Buy milk \u2014 tf://task/") + id + QStringLiteral("\nCall \u2014 tf://task/") + other);
}

TEST(TaskLink, MatchingPastedText)
{
    // The other fields keep their defaults, as these searches are decided by id and title alone.
    const auto task = [](QString taskID, const char* title) {
        TaskRecord t;
        t.id = std::move(taskID);
        t.title = QString::fromUtf8(title);
        return t;
    };
    const std::vector<TaskRecord> tasks{
        task(upper, "Abc"),
        task(QStringLiteral("0192f3a4-0000-7000-8000-0000000000ab"), "ABC"),
        task(QStringLiteral("abcd0000-0000-7000-8000-000000000002"), "Other"),
    };
    const auto ids = [](const std::vector<TaskRecord>& found) {
        QStringList out;
        for (const TaskRecord& t : found)
            out.push_back(t.id);
        return out;
    };
    // A link finds its record whatever the case of the stored id.
    EXPECT_EQ(ids(TaskLink::matching(QStringLiteral("tf://task/") + id, tasks)), QStringList{upper});
    // Three characters are too few for the id test: titles only, case ignored.
    EXPECT_EQ(ids(TaskLink::matching(QStringLiteral("abc"), tasks)), (QStringList{upper, tasks[1].id}));
    // The last four characters of an id; the id test is case-sensitive.
    EXPECT_EQ(ids(TaskLink::matching(QStringLiteral("00ab"), tasks)), QStringList{tasks[1].id});
    // Neither test passes: the stored id ends in lower-case "00ab", and no title is the whole text
    // "00AB".
    EXPECT_EQ(ids(TaskLink::matching(QStringLiteral("00AB"), tasks)), QStringList{});
    EXPECT_EQ(ids(TaskLink::matching(QStringLiteral("abcd"), tasks)), QStringList{tasks[2].id});
    // A record passing both tests is listed once.
    EXPECT_EQ(ids(TaskLink::matching(QStringLiteral("Other"), {task(QStringLiteral("xOther"), "other")})),
        QStringList{QStringLiteral("xOther")});
}

} // namespace
} // namespace tf
