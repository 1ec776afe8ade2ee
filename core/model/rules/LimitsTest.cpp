/*
 * Exercises the limit checks at and just beyond their bounds and compares the exact sentence the
 * user would see. refusal() turns a thrown error into its text and a passing check into nothing,
 * so one table can hold both outcomes. The fixture fixes the default locale, on which the digit
 * grouping in the sentences depends. Page and note records are checked too, through their own
 * ensureWithinLimit(), and a last test covers the error type itself.
 */
#include "core/model/rules/Limits.h"

#include "core/model/values/EngineError.h"
#include "core/model/records/NoteRecord.h"
#include "core/model/records/PageRecord.h"

#include <QLocale>

#include <functional>
#include <gtest/gtest.h>

using namespace tf;

namespace {

// The sentence of the refusal, or nothing when the check passes.
std::optional<QString> refusal(const std::function<void()>& check)
{
    // Catches EngineError alone; another exception would escape and GoogleTest would fail the
    // test.
    try {
        check();
    } catch (const EngineError& e) {
        // Checked here so that each refusal in the tables is also tested for its kind, without a
        // column for it.
        EXPECT_EQ(e.kind(), EngineError::Kind::Invalid);
        return e.text();
    }
    return std::nullopt;
}

QString repeated(const QString& text, qsizetype times)
{
    return text.repeated(times);
}

// Only the body is filled, as its size in bytes is what these cases vary; noteOf() does the same
// for notes.
PageRecord pageOf(qsizetype bytes)
{
    PageRecord page;
    page.body = QByteArray(bytes, 'p');
    return page;
}

NoteRecord noteOf(qsizetype bytes)
{
    NoteRecord note;
    note.body = QByteArray(bytes, 'n');
    return note;
}

class LimitsTest : public ::testing::Test {
protected:
    // Sentences format numbers with the default locale, so the expected "10,000" needs US English
    // whatever the machine is set to.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale is shared by the whole process, so it is put back for tests outside this
    // fixture. This also undoes the switch to German made inside one test.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // GoogleTest builds a new fixture object for each test, so a test may change these values
    // without affecting the next.
    Limits limits;
};

} // namespace

TEST_F(LimitsTest, DefaultsInFieldOrder)
{
    const std::vector<int64_t> fields {limits.tasksPerList, limits.listsPerPerson, limits.commentsPerTask,
        limits.subtasksPerTask, limits.notesPerTask, limits.linksPerTask, limits.filesPerTask,
        limits.itemLinksPerTask, limits.commentLength, limits.titleLength, limits.documentBytes, limits.fileBytes,
        limits.blocksPerPerson, limits.reportNoteLength, limits.diagnosticReportBytes};
    // Comparing whole vectors makes a changed default show up at its position. Four neighbouring
    // fields share the value 200, so a swap among those would not show.
    EXPECT_EQ(fields,
        (std::vector<int64_t> {10000, 1000, 2000, 500, 200, 200, 200, 200, 10000, 255, 2000000, 1000000000, 1000,
            2000, 32000}));
}

TEST_F(LimitsTest, ChecksAndTheirSentences)
{
    // Several scalars that count as one character: 255 of them fit a name although they take far
    // more than 255 UTF-16 units.
    const QString emoji = QString::fromUtf8("👨‍👩‍👧");
    struct Case {
        const char* what;
        // Takes the limits as an argument, so a row can name a field such as linksPerTask and
        // still run against the fixture's object.
        std::function<void(const Limits&)> check;
        // Empty when the check must pass. Rows mostly come in pairs around a bound: a 200th link
        // (199 + 1) passes and a 201st (200 + 1) is refused. For the diagnostic report the step is
        // two bytes, since U+00E9 takes two in UTF-8: 16,000 of them make exactly 32,000 and one
        // more makes 32,002.
        std::optional<QString> sentence;
    } cases[] = {
        {"9,999 to-dos take one more", [](const Limits& l) { l.ensureListRoom(9999); }, std::nullopt},
        {"10,000 to-dos refuse the next", [](const Limits& l) { l.ensureListRoom(10000); },
            "This list is full (at most 10,000)."},
        {"999 lists take one more", [](const Limits& l) { l.ensureListCount(999); }, std::nullopt},
        {"1,000 lists refuse the next", [](const Limits& l) { l.ensureListCount(1000); },
            "You have too many lists (at most 1,000)."},
        {"name of 255", [](const Limits& l) { l.ensureListName(QString(255, 'n')); }, std::nullopt},
        {"name of 256", [](const Limits& l) { l.ensureListName(QString(256, 'n')); },
            "That name is too long (at most 255)."},
        {"name of 255 emoji of several scalars", [&](const Limits& l) { l.ensureListName(repeated(emoji, 255)); },
            std::nullopt},
        {"comment of 10,000", [](const Limits& l) { l.ensureCommentLength(QString(10000, 'c')); }, std::nullopt},
        {"comment of 10,001", [](const Limits& l) { l.ensureCommentLength(QString(10001, 'c')); },
            "That comment is too long (at most 10,000)."},
        {"200th link", [](const Limits& l) { l.ensureTaskRoom(199, l.linksPerTask); }, std::nullopt},
        {"201st link", [](const Limits& l) { l.ensureTaskRoom(200, l.linksPerTask); },
            "This to-do is full (at most 200)."},
        {"page of 2,000,000 bytes", [](const Limits& l) { l.ensurePageDocument(QByteArray(2000000, 'p')); },
            std::nullopt},
        {"page of 2,000,001 bytes", [](const Limits& l) { l.ensurePageDocument(QByteArray(2000001, 'p')); },
            "That page is too long (at most 2,000,000)."},
        {"note of 2,000,001 bytes", [](const Limits& l) { l.ensureNoteDocument(QByteArray(2000001, 'n')); },
            "That note is too long (at most 2,000,000)."},
        {"page record of 2,000,000 bytes", [](const Limits& l) { pageOf(2000000).ensureWithinLimit(l); },
            std::nullopt},
        {"page record of 2,000,001 bytes", [](const Limits& l) { pageOf(2000001).ensureWithinLimit(l); },
            "That page is too long (at most 2,000,000)."},
        {"note record of 2,000,000 bytes", [](const Limits& l) { noteOf(2000000).ensureWithinLimit(l); },
            std::nullopt},
        {"note record of 2,000,001 bytes", [](const Limits& l) { noteOf(2000001).ensureWithinLimit(l); },
            "That note is too long (at most 2,000,000)."},
        {"file of 1,000,000,000 bytes", [](const Limits& l) { l.ensureFileSize("a.pdf", 1000000000); },
            std::nullopt},
        {"file of 1,000,000,001 bytes", [](const Limits& l) { l.ensureFileSize("a.pdf", 1000000001); },
            QString::fromUtf8("“a.pdf” is too big. Files can be up to 1000 MB.")},
        {"file name with %1 in it", [](const Limits& l) { l.ensureFileSize("%1%2.pdf", 1000000001); },
            QString::fromUtf8("“%1%2.pdf” is too big. Files can be up to 1000 MB.")},
        {"1,000 blocks refuse the next", [](const Limits& l) { l.ensureBlockCount(1000); },
            "You've blocked too many people (at most 1,000)."},
        {"report note of 2,000 inside spaces",
            [](const Limits& l) { l.ensureReportNote(" \n" + QString(2000, 'r') + "\t "); }, std::nullopt},
        {"report note of 2,001", [](const Limits& l) { l.ensureReportNote(QString(2001, 'r')); },
            "That note is too long (at most 2,000)."},
        {"report of 32,000 UTF-8 bytes",
            [](const Limits& l) { l.ensureDiagnosticReport(QString(16000, QChar(0xE9))); }, std::nullopt},
        {"report of 32,002 UTF-8 bytes",
            [](const Limits& l) { l.ensureDiagnosticReport(QString(16001, QChar(0xE9))); },
            "That report is too long (at most 32,000)."},
    };
    for (const auto& c : cases) {
        // The outer lambda binds the fixture's limits, giving refusal() the call without arguments
        // that it expects.
        EXPECT_EQ(refusal([&] { c.check(limits); }), c.sentence) << c.what;
    }
}

TEST_F(LimitsTest, EnsureComparesCountWithMaximum)
{
    // Reaching the maximum is allowed; only going past it throws, as 6 against 5 does. A negative
    // count passes as well.
    EXPECT_EQ(refusal([] { Limits::ensure(5, 5, "Full"); }), std::nullopt);
    EXPECT_EQ(refusal([] { Limits::ensure(6, 5, "Full"); }), QString("Full (at most 5)."));
    EXPECT_EQ(refusal([] { Limits::ensure(-1, 0, "Full"); }), std::nullopt);
    EXPECT_EQ(refusal([] { Limits::ensure(1, 1234567, "Full"); }), std::nullopt);
}

TEST_F(LimitsTest, SentenceFollowsTheLocalesDigitGrouping)
{
    // Set after SetUp(), so it replaces US English for this test. Grouping turns into "10.000",
    // while the megabytes stay a bare "1000" in this locale too.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Limits::sentence("Voll", 10000), QString("Voll (at most 10.000)."));
    EXPECT_EQ(Limits::fileTooBigSentence("x", 1000000000), QString::fromUtf8("“x” is too big. Files can be up to 1000 MB."));
}

TEST_F(LimitsTest, ChangedLimitsApply)
{
    // The check must read the field and not a constant: with a limit of 2, one existing to-do
    // leaves room (1 + 1) and two don't (2 + 1), and the sentence names the new number.
    limits.tasksPerList = 2;
    EXPECT_EQ(refusal([&] { limits.ensureListRoom(1); }), std::nullopt);
    EXPECT_EQ(refusal([&] { limits.ensureListRoom(2); }), QString("This list is full (at most 2)."));
}

TEST(EngineError, KindsCarryTheirText)
{
    EXPECT_EQ(EngineError::notFound("t1").kind(), EngineError::Kind::NotFound);
    EXPECT_EQ(EngineError::notFound("t1").text(), QString("t1"));
    EXPECT_EQ(EngineError::invalid("Only to-dos can be completed").text(), QString("Only to-dos can be completed"));
    EXPECT_EQ(EngineError::offline().kind(), EngineError::Kind::Offline);
    // An offline error carries no text of its own, unlike the other two kinds, which return what
    // they were given.
    EXPECT_TRUE(EngineError::offline().text().isEmpty());
    // Equal texts aren't enough for equality; the kind counts as well.
    EXPECT_FALSE(EngineError::notFound("a") == EngineError::invalid("a"));
    // what() puts the kind before the text, and a "%1" inside the text has to come through
    // unchanged.
    EXPECT_STREQ(EngineError::notFound("t%1").what(), "not found: t%1");
}
