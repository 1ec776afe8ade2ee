#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"

namespace tf {

QString SyncEngine::mergeLiveNoteChanges(const QString& noteID, const QByteArray& changes)
{
    return store_->write([&](sql::Handle& h) {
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

} // namespace tf
