#include "core/pages/NoteDocument.h"

#include "core/model/Checklist.h"
#include "core/model/EngineError.h"
#include "core/model/Text.h"
#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"
#include "core/pages/PageDocumentRead.h"

#include <QStringList>

namespace tf {

namespace {

constexpr std::string_view textKey = "text";

// Where the box of a checklist line starts: after the leading white space
// (skipped as the line rule skips it), the bullet and its space.
qsizetype boxStart(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && Text::isWhitespaceOrLineBreak(line[i].unicode())) {
        ++i;
    }
    return i + 2;
}

} // namespace

NoteDocument::NoteDocument(crdt::Document doc, crdt::ObjId textID) : doc_(std::move(doc)), textID_(textID) {}

NoteDocument::NoteDocument(const QString& text) : doc_(crdt::Document::create())
{
    DocumentEngineError::guard([&] {
        textID_ = doc_.putObject(doc_.root(), textKey, crdt::ObjType::Text);
        if (!text.isEmpty()) {
            doc_.updateText(textID_, EngineText::scalars(text));
        }
    });
}

NoteDocument NoteDocument::fromBytes(const QByteArray& bytes)
{
    return DocumentEngineError::guard([&] {
        crdt::Document doc = crdt::Document::load(EngineText::bytes(bytes));
        auto textID = PageDocumentRead::object(doc, doc.root(), textKey, crdt::ObjType::Text);
        if (!textID) {
            textID = doc.putObject(doc.root(), textKey, crdt::ObjType::Text);
        }
        return NoteDocument(std::move(doc), *textID);
    });
}

QString NoteDocument::text() const
{
    return EngineText::fromScalars(PageDocumentRead::text(doc_, textID_));
}

void NoteDocument::setText(const QString& text)
{
    DocumentEngineError::guard([&] { doc_.updateText(textID_, EngineText::scalars(text)); });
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
        if (count++ != index) {
            continue;
        }
        if (item->checked != checked) {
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

void NoteDocument::merge(NoteDocument& other)
{
    DocumentEngineError::guard([&] { doc_.merge(other.doc_); });
}

void NoteDocument::merge(const QByteArray& bytes)
{
    NoteDocument other = fromBytes(bytes);
    merge(other);
}

QByteArray NoteDocument::save()
{
    return EngineText::bytes(DocumentEngineError::guard([&] { return doc_.save(); }));
}

crdt::Heads NoteDocument::heads()
{
    return DocumentEngineError::guard([&] { return doc_.heads(); });
}

QByteArray NoteDocument::changes(const crdt::Heads& since)
{
    return EngineText::bytes(DocumentEngineError::guard([&] { return doc_.changesSince(since); }));
}

void NoteDocument::applyChanges(const QByteArray& changes)
{
    DocumentEngineError::guard([&] { doc_.applyChanges(EngineText::bytes(changes)); });
}

} // namespace tf
