#pragma once

#include "core/model/records/ChecklistItem.h"
#include "core/model/records/NoteRecord.h"
#include "core/pages/EngineDocument.h"

#include "crdt/ChangeHash.h"
#include "crdt/Document.h"
#include "crdt/NoteText.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tf {

// A note's text as a document of the document engine, in the form of
// crdt::NoteText: the root's "text" is one text object holding the whole note. The checklist is always read from
// the text. Engine failures throw DocumentEngineError.
class NoteDocument {
public:
    explicit NoteDocument(const QString& text = {});
    // Bytes whose root holds no text object under "text" get an empty one,
    // in this document only until it is saved.
    static NoteDocument fromBytes(const QByteArray& bytes);

    NoteDocument(NoteDocument&&) noexcept = default;
    NoteDocument& operator=(NoteDocument&&) noexcept = default;

    // The whole text; empty when it cannot be read.
    QString text() const;
    // Records only what differs from the current text.
    void setText(const QString& text);

    static std::vector<ChecklistItem> checklist(const QString& text);
    std::vector<ChecklistItem> checklist() const { return checklist(text()); }
    // Ticks or clears the `index`th checklist line; only that line's own box
    // changes. Throws EngineError::notFound ("checklist item " and index + 1).
    void setChecked(qsizetype index, bool checked);

    // The saved document, its text and its checklist counts into the record.
    void apply(NoteRecord& record);

    void merge(NoteDocument& other) { engine_.merge(other.engine_); }
    // Opened as fromBytes opens them, then merged.
    void merge(const QByteArray& bytes);
    QByteArray save() { return engine_.save(); }
    crdt::Heads heads() { return engine_.heads(); }
    QByteArray changes(const crdt::Heads& since) { return engine_.changes(since); }
    void applyChanges(const QByteArray& changes) { engine_.applyChanges(changes); }

    crdt::Document& document() { return engine_.document(); }

private:
    NoteDocument(EngineDocument engine, crdt::ObjId textID) : engine_(std::move(engine)), textID_(textID) {}
    explicit NoteDocument(crdt::NoteText::Made made);

    EngineDocument engine_;
    crdt::ObjId textID_;
};

} // namespace tf
