#pragma once

#include "core/pages/PageBlock.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tf {

// The page as one writer last had it: the id of the page and a saved body.
// An editor keeps one between edits and hands it back with the next, so
// that its edits merge into the stored page instead of overwriting it.
struct PageBase {
    QString pageID;
    QByteArray body;

    // The body's blocks; a body that does not open reads as an empty page.
    std::vector<PageBlock> blocks() const { return blocksOf(body); }
    // The same reading for any saved page body (a page row's, for one).
    static std::vector<PageBlock> blocksOf(const QByteArray& body);

    bool operator==(const PageBase&) const = default;
};

} // namespace tf
