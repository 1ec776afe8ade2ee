/*
 * Covers the comment field's text around posting, and the transcript that turns a stream of
 * partial dictation results into one text. The transcript tests feed results in order to a single
 * object, because what a result means depends on the ones heard before it.
 */
#include "core/present/CommentDraft.h"
#include "core/present/DictationTranscript.h"
#include "core/present/TestPrinting.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(CommentDraft, SendingAndRestoringAfterAFailure)
{
    // The no-break space U+00A0 counts as white space too, so this field has nothing to send.
    EXPECT_EQ(CommentDraft::toSend(QStringLiteral(" \n\t\u00A0 ")), std::nullopt);
    EXPECT_EQ(CommentDraft::toSend(QStringLiteral("  hi\n")), QStringLiteral("hi"));
    EXPECT_EQ(CommentDraft::toSend(QStringLiteral("a\n\nb ")), QStringLiteral("a\n\nb"));

    // With nothing typed since, the sent text comes back exactly as it was, outer white space
    // included.
    EXPECT_EQ(CommentDraft::afterFailure(QStringLiteral(" sent \n"), QString()), QStringLiteral(" sent \n"));
    EXPECT_EQ(CommentDraft::afterFailure(QStringLiteral("sent"), QStringLiteral("  \n")), QStringLiteral("sent"));
    EXPECT_EQ(CommentDraft::afterFailure(QStringLiteral("sent"), QStringLiteral("  more  ")), QStringLiteral("sent\nmore"));
    EXPECT_EQ(CommentDraft::failure(QStringLiteral("You're offline.")),
        QStringLiteral("Couldn't post your comment: You're offline."));
}

TEST(DictationTranscript, PhrasesFromPartialResults)
{
    struct Step {
        const char* heard;
        const char* text;
    };
    // Each step pairs a result with the full text expected right after it; `earlier` is what has
    // been committed once all steps are done. Going from "buy milk and" to "eggs" drops two words,
    // so the first phrase is committed and the text becomes "buy milk and eggs". Going from "call
    // mom" to "call" drops only one and replaces the phrase.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* earlier;
    } cases[] = {
        {"a growing phrase, then a new one", {{"buy", "buy"}, {"buy milk", "buy milk"}, {"buy milk and", "buy milk and"},
             {"eggs", "buy milk and eggs"}},
            "buy milk and"},
        {"one word fewer is a correction", {{"call mom", "call mom"}, {"call", "call"}}, ""},
        {"two words fewer is a new phrase", {{"call mom now", "call mom now"}, {"call", "call mom now call"}},
            "call mom now"},
        {"a single word is never committed", {{"hello", "hello"}, {"world", "world"}}, ""},
        {"case and punctuation do not make a new phrase", {{"Buy milk", "Buy milk"}, {"buy, milk!", "buy, milk!"}}, ""},
        {"an empty result starts no phrase", {{"buy milk", "buy milk"}, {"", ""}, {"buy", "buy"}}, ""},
        {"phrases keep piling up", {{"one two", "one two"}, {"three four", "one two three four"},
             {"five", "one two three four five"}},
            "one two three four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictationTranscript t;
        // One transcript takes all steps of a case; a fresh one per step would never have an
        // earlier phrase to keep.
        for (const Step& s : c.steps)
            EXPECT_EQ(t.heard(QString::fromUtf8(s.heard)), QString::fromUtf8(s.text)) << s.heard;
        EXPECT_EQ(t.earlier, QString::fromUtf8(c.earlier));
    }
}

TEST(DictationTranscript, ClosedTranscriptsIgnoreLaterResults)
{
    DictationTranscript t;
    t.heard(QStringLiteral("buy milk"));
    t.close();
    // The copy is taken after closing, so the comparison below covers the whole value and not just
    // its text.
    const DictationTranscript closed = t;
    EXPECT_EQ(t.heard(QStringLiteral("something else")), std::nullopt);
    EXPECT_EQ(t, closed);
    EXPECT_EQ(t.text(), QStringLiteral("buy milk"));
}

} // namespace
} // namespace tf
