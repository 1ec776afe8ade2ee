/*
 * Holds the blocks of a few page bodies in one list for the whole process, newest first, behind a
 * single mutex. A lookup compares whole bodies, and a miss in blocksOf decodes the body and stores
 * the result. Decoding runs without the lock, so two threads may open the same body at once; the
 * later one then replaces the entry of the earlier.
 */
#include "core/pages/PageBodyCache.h"

#include "core/pages/DocumentEngineError.h"
#include "core/pages/PageDocument.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <deque>
#include <utility>

namespace tf {

namespace {

struct Entry {
    QByteArray body;
    PageBodyCache::Blocks blocks;
};

QMutex& mutex()
{
    static QMutex kept;
    return kept;
}

// The list has no lock of its own: hold mutex() for as long as the reference is in use.
std::deque<Entry>& entries()
{
    static std::deque<Entry> kept;
    return kept;
}

void keep(const QByteArray& body, PageBodyCache::Blocks blocks)
{
    QMutexLocker lock(&mutex());
    std::deque<Entry>& kept = entries();
    // Removing an equal body first keeps one entry per body and moves a repeated one to the front.
    std::erase_if(kept, [&](const Entry& entry) { return entry.body == body; });
    kept.push_front({body, std::move(blocks)});
    if (kept.size() > std::size_t(PageBodyCache::capacity))
        kept.pop_back();
}

} // namespace

void PageBodyCache::remember(const QByteArray& body, std::vector<PageBlock> blocks)
{
    keep(body, std::make_shared<const std::vector<PageBlock>>(std::move(blocks)));
}

PageBodyCache::Blocks PageBodyCache::find(const QByteArray& body)
{
    QMutexLocker lock(&mutex());
    const std::deque<Entry>& kept = entries();
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Entry& entry) { return entry.body == body; });
    // Hands out a shared pointer, so the blocks outlive the entry if it is pushed out. Finding
    // does not move the entry forward.
    return found == kept.end() ? nullptr : found->blocks;
}

PageBodyCache::Blocks PageBodyCache::blocksOf(const QByteArray& body)
{
    if (Blocks found = find(body))
        return found;
    std::vector<PageBlock> blocks;
    try {
        blocks = PageDocument::fromBytes(body).blocks();
    } catch (const DocumentEngineError&) {
        // Reading shows what it can: a broken body is an empty page. Changes
        // open the body themselves and do not drop this error.
    }
    // An empty result from a broken body is kept as well, which saves decoding it again.
    auto read = std::make_shared<const std::vector<PageBlock>>(std::move(blocks));
    keep(body, read);
    return read;
}

} // namespace tf
