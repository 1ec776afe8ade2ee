/*
 * Edits to notes, comments and read markers are put into the local store as queued creates,
 * updates and deletes, with the engine's limits passed along for creates and updates. A note edit
 * loads the stored bytes into a NoteDocument, changes that document, and hands it to
 * queueNoteDocument, which writes back the body together with the fields derived from it. These
 * are ordinary calls, not tasks to await.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/UUIDv7.h"
#include "core/store/Store.h"

namespace tf {

// Throws notFound when the row is missing, so the edits below stop before they touch a document or
// queue anything.
NoteRecord SyncEngine::existingNote(const QString& noteID) const
{
    std::optional<NoteRecord> note = store_->read([&](sql::Handle& h) { return Store::find<NoteRecord>(noteID, h); });
    if (!note)
        throw EngineError::notFound(noteID);
    return std::move(*note);
}

void SyncEngine::queueNoteDocument(const QString& noteID, NoteDocument& document)
{
    // Filled once here, so that the change itself is free of side effects.
    NoteRecord filled;
    document.apply(filled);
    store_->write([&](sql::Handle& h) {
        // Only the five fields that come from the document are copied. The others, such as the
        // note's task and author, keep their stored values, because `filled` holds nothing useful
        // for them.
        Store::queueUpdate<NoteRecord>(noteID, [&](NoteRecord& n) {
            n.body = filled.body;
            n.plainText = filled.plainText;
            n.checklist = filled.checklist;
            n.checklistTotal = filled.checklistTotal;
            n.checklistDone = filled.checklistDone;
        }, limits_, h);
    });
}

// The caller chooses the id, unlike addComment, which makes its own. The list id is copied from
// the task, and the document fills in body and derived fields before the create is queued.
NoteRecord SyncEngine::addNote(const QString& taskID, const QString& text, const QString& id)
{
    const TaskRecord task = existingTask(taskID);
    NoteDocument document(text);
    NoteRecord note;
    note.id = id;
    note.taskID = task.id;
    note.listID = task.listID;
    note.createdByID = userID_;
    document.apply(note);
    store_->write([&](sql::Handle& h) { Store::queueCreate(note, limits_, h); });
    return note;
}

void SyncEngine::setNoteText(const QString& noteID, const QString& text)
{
    // The text is set on the stored document and not on a new one, which keeps the history that
    // later changes build on.
    NoteDocument document = NoteDocument::fromBytes(existingNote(noteID).body);
    document.setText(text);
    queueNoteDocument(noteID, document);
}

void SyncEngine::setChecklistItem(const QString& noteID, qsizetype index, bool checked)
{
    NoteDocument document = NoteDocument::fromBytes(existingNote(noteID).body);
    document.setChecked(index, checked);
    queueNoteDocument(noteID, document);
}

void SyncEngine::deleteNote(const QString& noteID)
{
    store_->write([&](sql::Handle& h) { Store::queueDelete<NoteRecord>(noteID, h); });
}

QByteArray SyncEngine::writeLiveNoteText(const QString& noteID, const QString& text)
{
    NoteDocument document = NoteDocument::fromBytes(existingNote(noteID).body);
    // The heads must be taken before the text is set. They mark where the returned changes begin;
    // taken afterwards, they would leave nothing to return.
    const crdt::Heads before = document.heads();
    document.setText(text);
    const QByteArray changes = document.changes(before);
    queueNoteDocument(noteID, document);
    return changes;
}

CommentRecord SyncEngine::addComment(const QString& taskID, const QString& text)
{
    const TaskRecord task = existingTask(taskID);
    CommentRecord comment;
    comment.id = newID();
    comment.taskID = task.id;
    comment.listID = task.listID;
    comment.authorID = userID_;
    comment.text = text;
    store_->write([&](sql::Handle& h) { Store::queueCreate(comment, limits_, h); });
    return comment;
}

void SyncEngine::editComment(const QString& commentID, const QString& text)
{
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<CommentRecord>(commentID, [&](CommentRecord& c) { c.text = text; }, limits_, h);
    });
}

void SyncEngine::deleteComment(const QString& commentID)
{
    store_->write([&](sql::Handle& h) { Store::queueDelete<CommentRecord>(commentID, h); });
}

// Moves the reader's mark forward only when there is activity it does not cover yet. A task
// without activity gets no marker.
void SyncEngine::markRead(const QString& taskID)
{
    const std::optional<QDateTime> latest = store_->latestActivity(taskID);
    if (!latest)
        return;
    const QString mark = newID();
    const std::optional<ReadMarkerRecord> marker =
        store_->read([&](sql::Handle& h) { return Store::readMarker(taskID, userID_, h); });
    if (!marker) {
        // A first marker needs two ids: one for the row itself, and the mark, whose embedded time
        // says how far was read.
        ReadMarkerRecord created;
        created.id = newID();
        created.userID = userID_;
        created.taskID = taskID;
        created.readThroughID = mark;
        store_->write([&](sql::Handle& h) { Store::queueCreate(created, limits_, h); });
        return;
    }
    // An id that holds no time reads as never read.
    const std::optional<QDateTime> markedAt = UUIDv7::dateOf(marker->readThroughID);
    // Equal times count as read. With a mark from 10:05, activity at 10:00 or 10:05 queues
    // nothing, while activity at 10:06 queues a new mark.
    if (markedAt && *markedAt >= *latest)
        return;
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<ReadMarkerRecord>(marker->id, [&](ReadMarkerRecord& m) { m.readThroughID = mark; },
                                             limits_, h);
    });
}

} // namespace tf
