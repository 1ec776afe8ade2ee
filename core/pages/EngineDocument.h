#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/Document.h"

#include <QByteArray>

namespace tf {

// A document of the engine with its history operations in our own types:
// saved bytes and change blobs as QByteArray, failures as DocumentEngineError.
// The page and note documents are built on it.
class EngineDocument {
public:
    static EngineDocument create();
    // A document made by the engine's own helpers.
    static EngineDocument adopt(crdt::Document doc) { return EngineDocument(std::move(doc)); }
    // Throws DocumentEngineError when the bytes are no saved document.
    static EngineDocument load(const QByteArray& bytes);

    crdt::Document& document() { return doc_; }
    const crdt::Document& document() const { return doc_; }

    void merge(EngineDocument& other);
    QByteArray save();
    crdt::Heads heads();
    // The changes the heads do not include; empty when there are none.
    QByteArray changes(const crdt::Heads& since);
    // Changes from another copy; on bad data it throws and nothing changes.
    void applyChanges(const QByteArray& changes);

private:
    explicit EngineDocument(crdt::Document doc) : doc_(std::move(doc)) {}

    crdt::Document doc_;
};

} // namespace tf
