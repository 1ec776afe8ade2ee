/*
 * Passes the history operations on to crdt::Document. Apart from create, each call runs inside
 * DocumentEngineError::guard, so a crdt::DocumentError leaves here as DocumentEngineError. Bytes
 * cross through EngineText::bytes: load and applyChanges give the engine a view of the caller's
 * array, while save and changes copy the engine's vector into a new QByteArray.
 */
#include "core/pages/EngineDocument.h"

#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"

namespace tf {

EngineDocument EngineDocument::create()
{
    return EngineDocument(crdt::Document::create());
}

EngineDocument EngineDocument::load(const QByteArray& bytes)
{
    return EngineDocument(DocumentEngineError::guard([&] { return crdt::Document::load(EngineText::bytes(bytes)); }));
}

void EngineDocument::merge(EngineDocument& other)
{
    DocumentEngineError::guard([&] { doc_.merge(other.doc_); });
}

QByteArray EngineDocument::save()
{
    return EngineText::bytes(DocumentEngineError::guard([&] { return doc_.save(); }));
}

crdt::Heads EngineDocument::heads()
{
    return DocumentEngineError::guard([&] { return doc_.heads(); });
}

QByteArray EngineDocument::changes(const crdt::Heads& since)
{
    return EngineText::bytes(DocumentEngineError::guard([&] { return doc_.changesSince(since); }));
}

void EngineDocument::applyChanges(const QByteArray& changes)
{
    DocumentEngineError::guard([&] { doc_.applyChanges(EngineText::bytes(changes)); });
}

} // namespace tf
