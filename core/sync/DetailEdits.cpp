/*
 * Applies a user's edits to the notes, comments, files and read marks of a to-do, writing each
 * change to the store together with its queue entry. Note edits load the stored body into a
 * NoteDocument, change it there and write it back through queueNoteDocument(). Changes from
 * another editor go through mergeLiveNoteChanges() instead, which updates the row and queues
 * nothing. New notes, comments and files first look up their to-do, because they copy its list id.
 */
#include "core/sync/DetailEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/FileAccessError.h"
#include "core/store/RoomChecks.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"

#include <QFileInfo>

namespace tf {

void DetailEdits::queueNoteDocument(const QString& noteID, NoteDocument& document)
{
    // Filled once here, so that the change itself is free of side effects.
    NoteRecord filled;
    document.apply(filled);
    context_.store->write([&](sql::Handle& h) {
        // Only the five members derived from the document are copied, so the note's ids and other
        // members stay as this write finds them. They go together because text and checklist must
        // match the body.
        Store::queueUpdate<NoteRecord>(noteID, [&](NoteRecord& n) {
            n.body = filled.body;
            n.plainText = filled.plainText;
            n.checklist = filled.checklist;
            n.checklistTotal = filled.checklistTotal;
            n.checklistDone = filled.checklistDone;
        }, context_.limits, h);
    });
}

NoteRecord DetailEdits::addNote(const QString& taskID, const QString& text, const QString& id)
{
    // A missing to-do throws here, before anything is written.
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    NoteDocument document(text);
    NoteRecord note;
    note.id = id;
    note.taskID = task.id;
    note.listID = task.listID;
    note.createdByID = context_.userID;
    document.apply(note);
    context_.store->write([&](sql::Handle& h) { Store::queueCreate(note, context_.limits, h); });
    return note;
}

void DetailEdits::setNoteText(const QString& noteID, const QString& text)
{
    NoteDocument document = NoteDocument::fromBytes(context_.existing<NoteRecord>(noteID).body);
    document.setText(text);
    queueNoteDocument(noteID, document);
}

void DetailEdits::setChecklistItem(const QString& noteID, qsizetype index, bool checked)
{
    NoteDocument document = NoteDocument::fromBytes(context_.existing<NoteRecord>(noteID).body);
    // A bad index throws before the write is reached: with two checklist lines, index 2 reports
    // "checklist item 3".
    document.setChecked(index, checked);
    queueNoteDocument(noteID, document);
}

void DetailEdits::deleteNote(const QString& noteID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<NoteRecord>(noteID, h); });
}

QByteArray DetailEdits::writeLiveNoteText(const QString& noteID, const QString& text)
{
    NoteDocument document = NoteDocument::fromBytes(context_.existing<NoteRecord>(noteID).body);
    // The heads have to be taken before setText(), since changes(before) encodes what was added
    // after them. Taken later, they would leave the new text out of the result.
    const crdt::Heads before = document.heads();
    document.setText(text);
    const QByteArray changes = document.changes(before);
    queueNoteDocument(noteID, document);
    return changes;
}

CommentRecord DetailEdits::addComment(const QString& taskID, const QString& text)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    CommentRecord comment;
    comment.id = context_.newID();
    comment.taskID = task.id;
    comment.listID = task.listID;
    comment.authorID = context_.userID;
    comment.text = text;
    context_.store->write([&](sql::Handle& h) { Store::queueCreate(comment, context_.limits, h); });
    return comment;
}

void DetailEdits::editComment(const QString& commentID, const QString& text)
{
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<CommentRecord>(commentID, [&](CommentRecord& c) { c.text = text; }, context_.limits, h);
    });
}

void DetailEdits::deleteComment(const QString& commentID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<CommentRecord>(commentID, h); });
}

void DetailEdits::markRead(const QString& taskID)
{
    // Without activity by others there is nothing to mark, so no marker is created or queued.
    const std::optional<QDateTime> latest = context_.store->latestActivity(taskID);
    if (!latest)
        return;
    // A fresh id serves as the mark because the time inside it is what later calls compare with
    // the latest activity.
    const QString mark = context_.newID();
    const std::optional<ReadMarkerRecord> marker =
        context_.store->read([&](sql::Handle& h) { return Store::readMarker(taskID, context_.userID, h); });
    if (!marker) {
        ReadMarkerRecord created;
        // The marker has an id of its own, apart from the mark. Later moves change readThroughID
        // and keep this row.
        created.id = context_.newID();
        created.userID = context_.userID;
        created.taskID = taskID;
        created.readThroughID = mark;
        context_.store->write([&](sql::Handle& h) { Store::queueCreate(created, context_.limits, h); });
        return;
    }
    // An id that holds no time reads as never read.
    const std::optional<QDateTime> markedAt = UUIDv7::dateOf(marker->readThroughID);
    // With a mark at 00:00, activity at 23:30 the evening before queues nothing, while activity at
    // 01:00 moves the mark. Equal times count as read.
    if (markedAt && *markedAt >= *latest)
        return;
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<ReadMarkerRecord>(marker->id, [&](ReadMarkerRecord& m) { m.readThroughID = mark; },
                                             context_.limits, h);
    });
}

QString DetailEdits::mergeLiveNoteChanges(const QString& noteID, const QByteArray& changes)
{
    // Reading the body, merging and storing happen in one write, so no other write can change the
    // note between them. A document error leaves before updateRow() and rolls the write back.
    return context_.store->write([&](sql::Handle& h) {
        std::optional<NoteRecord> note = Store::find<NoteRecord>(noteID, h);
        if (!note)
            throw EngineError::notFound(noteID);
        NoteDocument document = NoteDocument::fromBytes(note->body);
        document.applyChanges(changes);
        // Remote changes are never refused for size: that would split the copies for good.
        document.apply(*note);
        Store::updateRow(*note, h);
        return document.text();
    });
}

FileRecord DetailEdits::attachFile(const QString& taskID, const QString& path, const QString& contentType,
                                   const QString& id, const std::optional<QString>& name)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    const QFileInfo info(path);
    // What cannot be read now could never be uploaded, and would hold up
    // every later change of the queue.
    if (!info.exists())
        throw FileAccessError(path, QStringLiteral("no such file"));
    // An existing path can still be a directory or lack read permission, hence the second check
    // with its own message.
    if (!info.isFile() || !info.isReadable())
        throw FileAccessError(path, QStringLiteral("not a readable file"));
    FileRecord file;
    file.id = id;
    file.revision = 0;
    file.taskID = task.id;
    file.listID = task.listID;
    file.uploaderID = context_.userID;
    // Without a name, "/tmp/a.pdf" is called "a.pdf". A name that is given is used as it is, even
    // an empty one.
    file.name = name.value_or(info.fileName());
    file.contentType = contentType;
    file.byteSize = info.size();
    file.state = FileRecord::pending;
    // The absolute path is stored because the upload happens later, when a relative one might
    // resolve against another working directory.
    context_.store->write([&](sql::Handle& h) { writeAttachedFile(file, info.absoluteFilePath(), h); });
    return file;
}

void DetailEdits::writeAttachedFile(const FileRecord& file, const QString& localPath, sql::Handle& h) const
{
    // The room check comes first and inside the same write as the insert, so its answer still
    // holds when the row goes in. The file row, its upload path and its queue entry then commit or
    // roll back together.
    RoomChecks::ensureFileFits(file, context_.limits, h);
    RowCoding::insert(h, file);
    Store::recordFileUpload(file.id, localPath, h);
    Store::upsertPending(EntityType::file, file.id, PendingKind::create, h);
}

void DetailEdits::deleteFile(const QString& fileID)
{
    // One write covers both steps, so a deleted file leaves no upload row behind, and a failure in
    // either keeps both.
    context_.store->write([&](sql::Handle& h) {
        Store::queueDelete<FileRecord>(fileID, h);
        Store::forgetFileUpload(fileID, h);
    });
}

} // namespace tf
