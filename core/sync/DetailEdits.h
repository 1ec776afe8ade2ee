#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/pages/NoteDocument.h"
#include "core/sync/EditContext.h"
#include "platform/sql/Handle.h"

#include <QByteArray>
#include <QString>

namespace tf {

// Notes, comments, attached files and read marks of a to-do. Like every
// local edit, each works offline and never takes the network turn; each
// write holds its rows and their queue entries and rolls back whole.
// Document errors pass through and write nothing.
class DetailEdits {
public:
    explicit DetailEdits(EditContext context) : context_(std::move(context)) {}

    NoteRecord addNote(const QString& taskID, const QString& text, const QString& id);
    void setNoteText(const QString& noteID, const QString& text);
    // Throws EngineError::notFound ("checklist item " and index + 1) past
    // the last line.
    void setChecklistItem(const QString& noteID, qsizetype index, bool checked);
    void deleteNote(const QString& noteID);
    // The note's document takes the text; the changes since its heads
    // before, encoded for the other editors, are returned only when the
    // queued write succeeds.
    QByteArray writeLiveNoteText(const QString& noteID, const QString& text);
    // Another editor's changes into the stored note, in one write: body,
    // text and checklist; nothing queued, no base kept. The note's text
    // afterwards, empty when it cannot be read.
    QString mergeLiveNoteChanges(const QString& noteID, const QByteArray& changes);

    // The text is stored as given, untrimmed.
    CommentRecord addComment(const QString& taskID, const QString& text);
    void editComment(const QString& commentID, const QString& text);
    void deleteComment(const QString& commentID);
    // Moves the user's read mark to now when others did something on the
    // to-do after it; a mark whose id holds no time counts as never read.
    void markRead(const QString& taskID);

    // Records the file at once, "pending", with the path its bytes wait at,
    // and queues its create; the bytes go with the engine's push. Throws
    // EngineError::notFound (the to-do), FileAccessError when the path is
    // not a readable file, EngineError::invalid when the to-do is full or
    // the file too big; nothing is written then.
    // `name`, when given, is what the file is called instead of the path's
    // own file name.
    FileRecord attachFile(const QString& taskID, const QString& path, const QString& contentType, const QString& id,
                          const std::optional<QString>& name = std::nullopt);
    // Removes the file and queues its delete (a create never sent goes
    // without a trace), with its upload row.
    void deleteFile(const QString& fileID);

private:
    // Writes the document into the note through one queued update.
    void queueNoteDocument(const QString& noteID, NoteDocument& document);
    // The attach's write, inside the caller's write.
    void writeAttachedFile(const FileRecord& file, const QString& localPath, sql::Handle& h) const;

    EditContext context_;
};

} // namespace tf
