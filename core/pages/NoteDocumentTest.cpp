/*
 * Checks NoteDocument through its public calls, mostly comparing the text both in memory and after
 * a save and a load. The first tests cover reading and ticking checklist lines and filling a
 * record. The later ones cover bytes that hold no usable note, merging of copies, and characters
 * the engine cannot take.
 */
#include "core/pages/NoteDocument.h"

#include "core/model/values/EngineError.h"
#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

// Five lines with three items, at indexes 0 to 2: a, b and the empty last one. "- [x]" has no
// space after its box and "-[ ] c" none after its dash, so neither counts.
const QString sample = QStringLiteral("- [ ] a\n  * [X] b\n- [x]\n-[ ] c\n- [ ] ");

// The text after a save and a load, so every case also holds for stored notes.
QString reloaded(NoteDocument& note)
{
    return NoteDocument::fromBytes(note.save()).text();
}

} // namespace

TEST(NoteDocument, EmptyText)
{
    NoteDocument note(QString{});
    EXPECT_EQ(note.text(), QString());
    EXPECT_TRUE(note.checklist().empty());
    // Looks at the root directly: even an empty note must hold a text object under the key, not a
    // missing value or a plain string.
    const auto text = note.document().get(note.document().root(), "text");
    ASSERT_TRUE(text && std::holds_alternative<crdt::ObjectRef>(*text));
    EXPECT_EQ(std::get<crdt::ObjectRef>(*text).type, crdt::ObjType::Text);
    EXPECT_EQ(reloaded(note), QString());
}

TEST(NoteDocument, ChecklistLines)
{
    NoteDocument note(sample);
    const std::vector<ChecklistItem> expected = {{"a", false}, {"b", true}, {"", false}};
    EXPECT_EQ(note.checklist(), expected);
    EXPECT_EQ(NoteDocument::checklist(reloaded(note)), expected);
}

// Index 2 reaches the fifth line of the sample, because the two lines that are no items are
// skipped in the count. The cases with a box inside the item's text would fail if the mark were
// found by searching the line for a bracket pattern.
TEST(NoteDocument, SetCheckedChangesOnlyTheLinesOwnBox)
{
    struct Case {
        QString text;
        qsizetype index;
        bool checked;
        QString after;
    };
    const Case cases[] = {
        {sample, 1, false, QStringLiteral("- [ ] a\n  * [ ] b\n- [x]\n-[ ] c\n- [ ] ")},
        {sample, 0, true, QStringLiteral("- [x] a\n  * [X] b\n- [x]\n-[ ] c\n- [ ] ")},
        {sample, 2, true, QStringLiteral("- [ ] a\n  * [X] b\n- [x]\n-[ ] c\n- [x] ")},
        {QStringLiteral("- [x] a"), 0, true, QStringLiteral("- [x] a")},
        {QStringLiteral("- [X] a"), 0, true, QStringLiteral("- [X] a")},
        {QStringLiteral("- [ ] a"), 0, false, QStringLiteral("- [ ] a")},
        // A box written inside the item's text is the item's text, not its box.
        {QStringLiteral("- [x] buy [ ] later"), 0, true, QStringLiteral("- [x] buy [ ] later")},
        {QStringLiteral("- [ ] see [x] there"), 0, false, QStringLiteral("- [ ] see [x] there")},
        {QStringLiteral("- [X] see [x] there"), 0, false, QStringLiteral("- [ ] see [x] there")},
        {QStringLiteral("x\n\t* [ ] tab"), 0, true, QStringLiteral("x\n\t* [x] tab")},
    };
    for (const Case& c : cases) {
        NoteDocument note(c.text);
        // Taken before the call, so that changes(heads) below holds just what setChecked recorded.
        const auto heads = note.heads();
        note.setChecked(c.index, c.checked);
        EXPECT_EQ(note.text(), c.after) << c.text.toStdString();
        EXPECT_EQ(reloaded(note), c.after);
        if (c.after == c.text) {
            EXPECT_TRUE(note.changes(heads).isEmpty()) << "an unchanged line records nothing";
        }
    }
}

TEST(NoteDocument, SetCheckedPastTheChecklistThrowsNotFound)
{
    NoteDocument note(sample);
    // The sample has three items, so 3 is the first index past the end. The message counts from 1:
    // index -1 gives "checklist item 0" and 100 gives "checklist item 101".
    for (qsizetype index : {3, -1, 100}) {
        try {
            note.setChecked(index, true);
            ADD_FAILURE() << index;
        } catch (const EngineError& e) {
            EXPECT_EQ(e, EngineError::notFound(QStringLiteral("checklist item %1").arg(index + 1)));
        }
    }
    // None of the failed calls may have touched the text.
    EXPECT_EQ(note.text(), sample);
}

TEST(NoteDocument, ApplyWritesTheRecord)
{
    NoteDocument note(QStringLiteral("x\n- [x] a\n- [ ] b"));
    NoteRecord record;
    // Set beforehand to show that apply leaves the fields it does not own as they were.
    record.id = QStringLiteral("n1");
    record.revision = 7;
    record.taskID = QStringLiteral("t");
    note.apply(record);
    EXPECT_EQ(record.plainText, QStringLiteral("x\n- [x] a\n- [ ] b"));
    EXPECT_EQ(record.checklistTotal, 2);
    EXPECT_EQ(record.checklistDone, 1);
    EXPECT_EQ(record.checklist, (std::vector<ChecklistItem>{{"a", true}, {"b", false}}));
    EXPECT_EQ(record.id, QStringLiteral("n1"));
    EXPECT_EQ(record.revision, 7);
    // The saved body and the plain text in the record have to describe the same note.
    EXPECT_EQ(NoteDocument::fromBytes(record.body).text(), record.plainText);
}

// The bodies hold a string, a map or a list under "text", or have no such key at all. Each must
// open as an empty note that can be edited, as fromBytes puts a text object in place.
TEST(NoteDocument, BodiesWithoutATextObjectOpenEmpty)
{
    const auto body = [](auto fill) {
        crdt::Document doc = crdt::Document::create();
        fill(doc);
        return EngineText::bytes(doc.save());
    };
    const QByteArray bodies[] = {
        body([](crdt::Document& d) { d.put(d.root(), "text", std::string("a string")); }),
        body([](crdt::Document& d) { d.putObject(d.root(), "text", crdt::ObjType::Map); }),
        body([](crdt::Document& d) { d.putObject(d.root(), "text", crdt::ObjType::List); }),
        body([](crdt::Document& d) { d.put(d.root(), "other", std::string("x")); }),
    };
    for (const QByteArray& bytes : bodies) {
        NoteDocument note = NoteDocument::fromBytes(bytes);
        EXPECT_EQ(note.text(), QString());
        note.setText(QStringLiteral("now"));
        EXPECT_EQ(reloaded(note), QStringLiteral("now"));
        // The text object added on opening is in this document only.
        EXPECT_EQ(NoteDocument::fromBytes(bytes).text(), QString());
    }
}

// Covers the three ways foreign bytes come in: opening, merging and applying changes. The note
// must still read "keep" after all the failures.
TEST(NoteDocument, BytesThatDoNotLoadThrowAndChangeNothing)
{
    NoteDocument note(QStringLiteral("keep"));
    for (const QByteArray& bad : {QByteArray(), QByteArray("TFDC\x01garbage"), QByteArray(64, '\xff')}) {
        EXPECT_THROW(NoteDocument::fromBytes(bad), DocumentEngineError);
        EXPECT_THROW(note.merge(bad), DocumentEngineError);
        // The empty array is replaced by "x" here, because an empty blob is what changes() returns
        // when there is nothing new and so is not bad data.
        EXPECT_THROW(note.applyChanges(bad.isEmpty() ? QByteArray("x") : bad), DocumentEngineError);
    }
    EXPECT_EQ(note.text(), QStringLiteral("keep"));
}

TEST(NoteDocument, CopiesMergeEditsToDifferentLines)
{
    NoteDocument first(QStringLiteral("- [ ] milk\n- [ ] eggs"));
    // Loading the saved bytes gives both notes the same text object; notes created apart would not
    // merge line by line.
    NoteDocument second = NoteDocument::fromBytes(first.save());
    // The common state before either side edits. Changes since these heads therefore carry only
    // what came later.
    const auto heads = second.heads();
    first.setChecked(0, true);
    second.setText(QStringLiteral("- [ ] milk\n- [ ] eggs\n- [ ] bread"));
    // One direction goes by changes and the other by a whole saved document; both have to reach
    // the same text.
    first.applyChanges(second.changes(heads));
    second.merge(first.save());
    const QString both = QStringLiteral("- [x] milk\n- [ ] eggs\n- [ ] bread");
    EXPECT_EQ(first.text(), both);
    EXPECT_EQ(second.text(), both);
    // By now second also holds first's tick, so this blob carries edits that first already has.
    // Applying them again must change nothing.
    first.applyChanges(second.changes(heads));
    EXPECT_EQ(first.text(), both);
}

// Both ways in are covered, the constructor and setText. One replacement character stands for the
// one lone surrogate, so the length stays 3 and then 4.
TEST(NoteDocument, LoneSurrogatesBecomeReplacementCharacters)
{
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    NoteDocument note(broken);
    EXPECT_EQ(note.text(), QStringLiteral("a\uFFFDb"));
    note.setText(broken + QStringLiteral("c"));
    EXPECT_EQ(reloaded(note), QStringLiteral("a\uFFFDbc"));
}

// Two notes created apart each make their own "text" object; merged, one of
// the two objects wins the key and the other's text is no longer read.
TEST(NoteDocument, ConcurrentlyCreatedTextObjectsKeepOneSide)
{
    NoteDocument first(QStringLiteral("from first"));
    NoteDocument second(QStringLiteral("from second"));
    // Merged in both directions, so that each document holds both text objects.
    first.merge(second);
    second.merge(first.save());
    // Read from a reloaded copy because merging does not change the id a note already holds: first
    // itself would go on reading its own object, while fromBytes looks the key up again.
    const QString kept = NoteDocument::fromBytes(first.save()).text();
    EXPECT_TRUE(kept == QStringLiteral("from first") || kept == QStringLiteral("from second")) << kept.toStdString();
    // Which side wins is left open, but both documents must agree on it.
    EXPECT_EQ(NoteDocument::fromBytes(second.save()).text(), kept);
}
