#pragma once

#include <QString>

namespace tf {

// Where an item goes in an ordered collection: right before or after the
// sibling with an id, first, or last. It lives with the model so that the
// page rules can answer with it; the engine names it `SyncEngine::Placement`.
struct Placement {
    enum class Case { before, after, top, bottom };

    Case kind = Case::bottom;
    // The sibling for `before` and `after`; empty otherwise.
    QString id;

    static Placement before(QString id) { return {Case::before, std::move(id)}; }
    static Placement after(QString id) { return {Case::after, std::move(id)}; }
    static Placement top() { return {Case::top, {}}; }
    static Placement bottom() { return {Case::bottom, {}}; }

    bool operator==(const Placement&) const = default;
};

} // namespace tf
