/*
 * Merges server copies of notes and pages, the two kinds that do not use the field-by-field merge:
 * notes combine their documents here, pages go to a merger that can be replaced.
 */
#include "core/sync/SyncEngineMerge.h"

#include "core/pages/NoteDocument.h"
#include "core/sync/PageMerges.h"

namespace tf {

template <>
void SyncEngine::mergeReply<NoteRecord>(const QString& id, const std::optional<JSONValue::Object>&,
                                        const JSONValue& server, sql::Handle& h)
{
    const JSONValue::Object* theirs = server.objectValue();
    if (!theirs)
        return;
    std::optional<NoteRecord> local = Store::find<NoteRecord>(id, h);
    if (!local)
        return;
    const NoteRecord serverNote = NoteRecord::decode(server);
    NoteDocument document = NoteDocument::fromBytes(local->body);
    // The local document absorbs the server's, so unsent text survives; only the revision is
    // copied over the local row.
    document.merge(serverNote.body);
    document.apply(*local);
    local->revision = serverNote.revision;
    Store::updateRow(*local, h);
    Store::saveBase(EntityType::note, id, *theirs, h);
}

void SyncEngine::mergeServerPage(const QString& id, const JSONValue& serverPage, sql::Handle& h) const
{
    if (!serverPage.objectValue())
        return;
    // Looked up before a merger is chosen, so neither merger runs without a local page.
    const std::optional<PageRecord> local = Store::find<PageRecord>(id, h);
    if (!local)
        return;
    if (serverPageMerger_)
        serverPageMerger_(serverPage, *local, h);
    else
        PageMerges::mergeServer(serverPage, *local, h);
}

} // namespace tf
