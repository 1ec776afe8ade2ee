/*
 * Keeps a note as one text object in an engine document and reads or edits it through that
 * object's id. The constructors and fromBytes find or make the object once, and text and setText
 * then use the stored id. Ticking a box rewrites the whole text through setText, and apply copies
 * the document and what is derived from its text into a record.
 */
#include "core/pages/NoteDocument.h"

#include "core/model/rules/Checklist.h"
#include "core/model/values/EngineError.h"
#include "core/model/values/Text.h"
#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"
#include "core/pages/PageDocumentRead.h"

#include <QStringList>

namespace tf {

namespace {

// Where the box of a checklist line starts: after the leading white space
// (skipped as the line rule skips it), the bullet and its space.
qsizetype boxStart(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && Text::isWhitespaceOrLineBreak(line[i].unicode())) {
        ++i;
    }
    // For "  * [X] b" i stops at 2 and the result is 4, the opening bracket; the mark is at 5.
    return i + 2;
}

} // namespace

NoteDocument::NoteDocument(const QString& text)
    : NoteDocument(DocumentEngineError::guard([&] { return crdt::NoteText::create(EngineText::scalars(text)); }))
{
}

NoteDocument::NoteDocument(crdt::NoteText::Made made)
    : engine_(EngineDocument::adopt(std::move(made.document))), textID_(made.text)
{
}

NoteDocument NoteDocument::fromBytes(const QByteArray& bytes)
{
    EngineDocument engine = EngineDocument::load(bytes);
    crdt::Document& doc = engine.document();
    // A value of another type under the key counts as no text object, and putObject then puts an
    // empty one in its place.
    auto textID = PageDocumentRead::object(doc, doc.root(), crdt::NoteText::key, crdt::ObjType::Text);
    if (!textID) {
        textID = DocumentEngineError::guard([&] { return doc.putObject(doc.root(), crdt::NoteText::key, crdt::ObjType::Text); });
    }
    return NoteDocument(std::move(engine), *textID);
}

QString NoteDocument::text() const
{
    return EngineText::fromScalars(PageDocumentRead::text(engine_.document(), textID_));
}

void NoteDocument::setText(const QString& text)
{
    DocumentEngineError::guard([&] { engine_.document().updateText(textID_, EngineText::scalars(text)); });
}

std::vector<ChecklistItem> NoteDocument::checklist(const QString& text)
{
    return Checklist::read(text);
}

void NoteDocument::setChecked(qsizetype index, bool checked)
{
    QStringList lines = text().split(QLatin1Char('\n'));
    qsizetype count = 0;
    for (QString& line : lines) {
        const auto item = Checklist::readLine(line);
        if (!item) {
            continue;
        }
        // Counts checklist lines only, not all lines. A negative index never matches, so it ends
        // in the throw below.
        if (count++ != index) {
            continue;
        }
        // A box already in the wanted state is left alone, so "[X]" is not rewritten as "[x]" and
        // no change is recorded.
        if (item->checked != checked) {
            // Replaces one character by one, so the rest of the line keeps its place.
            line[boxStart(line) + 1] = checked ? u'x' : u' ';
            setText(lines.join(QLatin1Char('\n')));
        }
        return;
    }
    throw EngineError::notFound(QStringLiteral("checklist item %1").arg(index + 1));
}

void NoteDocument::apply(NoteRecord& record)
{
    const std::vector<ChecklistItem> items = checklist(text());
    record.body = save();
    record.plainText = text();
    record.checklist = items;
    record.checklistTotal = static_cast<std::int64_t>(items.size());
    record.checklistDone = Checklist::ticked(items);
}

void NoteDocument::merge(const QByteArray& bytes)
{
    NoteDocument other = fromBytes(bytes);
    merge(other);
}

} // namespace tf
