/*
 * Works out the edits that turn one page of blocks into another. The ends that both pages share
 * are trimmed to a window with one alike block kept beside the change, and the window is diffed
 * alone unless repeated ids or a removal call for the whole pages. A diff runs in three steps over
 * one working copy: removals, then insertions and moves, then block content. Each step relies on
 * the one before it, and the moves are kept few by leaving a longest increasing subsequence of
 * positions in place.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageBlockChain.h"
#include "core/pages/PageCompare.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tf::PageText {

namespace {

using PageCompare::sameText;

// The target without the later copies of an id, and its blocks by id.
struct Target {
    std::vector<PageBlock> blocks;
    QHash<QString, qsizetype> byID;

    // Ids are compared in composed form, so two spellings of the same accented id count as one.
    // For a target of A, B, A the blocks become A, B and the map holds A at 0 and B at 1.
    explicit Target(const std::vector<PageBlock>& to)
    {
        for (const PageBlock& block : to) {
            const QString key = Text::composedForm(block.id);
            if (!byID.contains(key)) {
                // The size is read before the append, so it is the index the block is about to
                // get.
                byID.insert(key, static_cast<qsizetype>(blocks.size()));
                blocks.push_back(block);
            }
        }
    }

    const PageBlock* find(const QString& id) const
    {
        auto it = byID.constFind(Text::composedForm(id));
        return it == byID.cend() ? nullptr : &blocks[*it];
    }

    // Names the block that the one at this position must follow. No value stands for the start of
    // the page, which is how inserts and moves to the top are expressed.
    std::optional<QString> idBefore(qsizetype position) const
    {
        if (position == 0) {
            return std::nullopt;
        }
        return blocks[position - 1].id;
    }
};

// Every emitted edit lands on the working copy at once, so each later
// decision sees the page as the earlier edits left it. Lookups go through an
// index of the working copy instead of a scan per block, so an unchanged
// page costs one pass; a removal (which may join blocks) makes it again.
// Insertions and moves are placed on a chain of the blocks, where each
// costs the same however long the page: a reordered page is not a shift of
// the whole page per move.
struct Diff {
    const Target& target;
    std::vector<PageBlock> work;
    std::vector<PageEdit> out;
    // Index in work of the first block with each composed id. A later copy stays hidden until the
    // first one is removed and the index is rebuilt, so it has to be remade whenever blocks shift.
    QHash<QString, qsizetype> firstAt;

    // The target is held by reference and must outlive the diff. The starting page is taken by
    // value, because the edits are applied to it.
    Diff(const Target& target, std::vector<PageBlock> from) : target(target), work(std::move(from)) { reindex(); }

    void reindex()
    {
        firstAt.clear();
        for (qsizetype i = 0; i < static_cast<qsizetype>(work.size()); ++i) {
            const QString key = Text::composedForm(work[i].id);
            if (!firstAt.contains(key)) {
                firstAt.insert(key, i);
            }
        }
    }

    // Runs on the whole working copy, unlike a content change, because a removal may also merge
    // text blocks around it. Several indexes can shift at once, hence the full rebuild.
    void remove(const QString& id)
    {
        PageEdit edit = PageEdit::remove(id);
        applyEdit(edit, work);
        reindex();
        out.push_back(std::move(edit));
    }

    // An edit of one block's content, applied to that block alone.
    void change(const QString& id, PageEdit edit)
    {
        if (auto it = firstAt.constFind(Text::composedForm(id)); it != firstAt.cend()) {
            // Lifting the block into a list of its own keeps the cost independent of page length.
            // This suits content edits, which leave one block behind; its index does not change,
            // so firstAt stays valid.
            std::vector<PageBlock> one{std::move(work[*it])};
            applyEdit(edit, one);
            work[*it] = std::move(one.front());
        }
        out.push_back(std::move(edit));
    }

    bool present(const QString& id) const
    {
        return firstAt.contains(Text::composedForm(id));
    }

    const PageBlock* current(const QString& id) const
    {
        auto it = firstAt.constFind(Text::composedForm(id));
        return it == firstAt.cend() ? nullptr : &work[*it];
    }

    // Walks the original page from its end, since the working copy shrinks meanwhile. A block goes
    // when the target lacks its id or has it with another kind; in the second case insertions
    // later bring it back with the new kind.
    void removals(const std::vector<PageBlock>& from)
    {
        for (auto it = from.rbegin(); it != from.rend(); ++it) {
            const PageBlock* kept = target.find(it->id);
            const bool goes = !kept || kept->kind != it->kind;
            // An earlier removal may already have joined this block into another. With texts 1, 2,
            // 3 and an empty target, removing 3 merges 2 into 1, so 2 is skipped and 1 is removed
            // next.
            if (goes && present(it->id)) {
                remove(it->id);
            }
        }
    }

    // The blocks are moved into the chain and back, so work and firstAt must not be consulted in
    // between. Insertions come first so that the moves find a position for each target block.
    void placements()
    {
        PageBlockChain chain(std::move(work));
        insertions(chain);
        moves(chain);
        work = std::move(chain).blocks();
        reindex();
    }

    void insertions(PageBlockChain& chain)
    {
        // Going in target order guarantees that the predecessor is in the chain already, either
        // from the old page or from the previous round. From B to A, B, C, A goes to the start and
        // C after B.
        for (qsizetype k = 0; k < static_cast<qsizetype>(target.blocks.size()); ++k) {
            const PageBlock& block = target.blocks[k];
            if (!chain.contains(block.id)) {
                chain.insert(target.idBefore(k), block);
                out.push_back(PageEdit::insert(target.idBefore(k), block));
            }
        }
    }

    // Lists where the target's blocks stand now and moves those outside a longest increasing
    // subsequence. For A, B, C becoming C, A, B the positions are 2, 0, 1; target indexes 1 and 2
    // stay, and C alone moves to the start.
    void moves(PageBlockChain& chain)
    {
        std::vector<QString> ids;
        ids.reserve(target.blocks.size());
        for (const PageBlock& block : target.blocks) {
            ids.push_back(block.id);
        }
        std::vector<qsizetype> positions;
        positions.reserve(ids.size());
        for (const std::optional<qsizetype>& position : chain.positions(ids)) {
            positions.push_back(position.value_or(0));
        }
        const std::set<qsizetype> staying = longestIncreasing(positions);
        // The staying set holds indexes into the target, not chain positions. Moving from left to
        // right means the predecessor has settled before a block is placed after it.
        for (qsizetype i = 0; i < static_cast<qsizetype>(ids.size()); ++i) {
            if (!staying.contains(i)) {
                chain.move(ids[i], target.idBefore(i));
                out.push_back(PageEdit::move(ids[i], target.idBefore(i)));
            }
        }
    }

    void content()
    {
        for (const PageBlock& wanted : target.blocks) {
            const PageBlock* now = current(wanted.id);
            if (!now) {
                continue;
            }
            switch (wanted.kind) {
            case PageBlock::Kind::divider:
                break;
            case PageBlock::Kind::text:
                textContent(wanted, *now);
                break;
            default:
                // A target without a ref leaves the current one untouched, so in that case the
                // result differs from the target.
                if (wanted.ref && !sameText(now->ref, wanted.ref)) {
                    change(wanted.id, PageEdit::setRef(wanted.id, *wanted.ref));
                }
                break;
            }
        }
    }

    // The block is taken by value because the edits below change the very entry in work that the
    // caller's pointer refers to.
    void textContent(const PageBlock& wanted, PageBlock before)
    {
        const std::vector<PageMark> marksBefore = before.allMarks();
        const std::vector<PageMark> wantedMarks = wanted.allMarks();
        bool redoMarks = false;
        if (!sameText(before.text, wanted.text)) {
            change(wanted.id, PageEdit::setText(wanted.id, wanted.text.value_or(QString())));
            // After a text change the marks are written anew whatever the text edit left of them,
            // unless neither side had marks.
            redoMarks = !marksBefore.empty() || !wantedMarks.empty();
        }
        if (const PageBlock* now = current(wanted.id); now && now->style != wanted.style) {
            change(wanted.id, PageEdit::setStyle(wanted.id, wanted.style));
        }
        const PageBlock* now = current(wanted.id);
        const std::vector<PageMark> marksNow = now ? now->allMarks() : std::vector<PageMark>();
        if (!redoMarks && marksNow == wantedMarks) {
            return;
        }
        // Mark offsets count Unicode scalars, not UTF-16 units: an emoji followed by e and a
        // combining accent has length 3.
        const auto length = static_cast<std::int64_t>(Text::scalarCount(wanted.text.value_or(QString())));
        // All three lists are needed: a name found just in the old marks must still be cleared,
        // and one found just in the wanted marks must be set.
        for (PageMark::Name name : namesInRawOrder({&marksNow, &marksBefore, &wantedMarks})) {
            const std::vector<PageMark> wantedOfName = named(wantedMarks, name);
            if (!redoMarks && named(marksNow, name) == wantedOfName) {
                continue;
            }
            // An empty text has no range to clear, so emptying a bold text yields the text edit
            // alone. Otherwise the name is cleared over the full length and its wanted ranges are
            // set again.
            if (length > 0) {
                change(wanted.id, PageEdit::mark(wanted.id, name, 0, length, false));
            }
            for (const PageMark& mark : wantedOfName) {
                change(wanted.id, PageEdit::mark(wanted.id, name, mark.start, mark.end, true));
            }
        }
    }

    static std::vector<PageMark> named(const std::vector<PageMark>& marks, PageMark::Name name)
    {
        std::vector<PageMark> out;
        std::copy_if(marks.begin(), marks.end(), std::back_inserter(out),
            [name](const PageMark& mark) { return mark.name == name; });
        return out;
    }

    // The names that occur, in the order of their raw values: "bold", "code", "italic", "underline".
    static std::vector<PageMark::Name> namesInRawOrder(std::initializer_list<const std::vector<PageMark>*> lists)
    {
        std::vector<PageMark::Name> names;
        for (const auto* marks : lists) {
            for (const PageMark& mark : *marks) {
                if (std::find(names.begin(), names.end(), mark.name) == names.end()) {
                    names.push_back(mark.name);
                }
            }
        }
        std::sort(names.begin(), names.end(), PageMark::rawOrderLess);
        return names;
    }
};

std::vector<PageEdit> diffed(const std::vector<PageBlock>& from, const std::vector<PageBlock>& to)
{
    // Content comes last because it also repairs what joins did. Removing a divider between "one"
    // and "two" merges both into the first block; placements insert the second again, and content
    // sets the first back to "one".
    const Target target(to);
    Diff diff(target, from);
    diff.removals(from);
    diff.placements();
    diff.content();
    return std::move(diff.out);
}

// Where the two pages differ: the blocks alike at both ends left out but
// one beside each end of what changed, so that places and joins still see
// their neighbours.
struct Window {
    // The ranges are half open and share their start, since the blocks before it are alike in both
    // pages.
    std::size_t first = 0;
    std::size_t fromEnd = 0;
    std::size_t toEnd = 0;
};

Window changedWindow(const std::vector<PageBlock>& from, const std::vector<PageBlock>& to)
{
    const std::size_t n = from.size();
    const std::size_t m = to.size();
    std::size_t same = 0;
    while (same < n && same < m && from[same] == to[same])
        ++same;
    std::size_t sameEnd = 0;
    // Bounding by what the prefix left over stops a block from counting at both ends. For a, b, c,
    // d, e against a, b, X, d, e both counts are 2, which gives the range from 1 to 4: b, the
    // changed block and d.
    while (sameEnd < n - same && sameEnd < m - same && from[n - 1 - sameEnd] == to[m - 1 - sameEnd])
        ++sameEnd;
    const std::size_t kept = sameEnd > 0 ? 1 : 0;
    return {same > 0 ? same - 1 : 0, n - sameEnd + kept, m - sameEnd + kept};
}

// An id inside the window that a block outside it shares (the diff keeps
// the first of repeated ids) needs the whole pages.
bool sharesIDsOutside(const std::vector<PageBlock>& from, const std::vector<PageBlock>& to, const Window& window)
{
    // Ids of both pages go into one set. Appending a second a to a, b, c puts a in the window
    // while its first copy lies outside; a diff of the window alone would insert it, whereas the
    // whole diff ignores it.
    QSet<QString> inside;
    for (std::size_t i = window.first; i < window.fromEnd; ++i)
        inside.insert(Text::composedForm(from[i].id));
    for (std::size_t i = window.first; i < window.toEnd; ++i)
        inside.insert(Text::composedForm(to[i].id));
    const auto outside = [&](const std::vector<PageBlock>& blocks, std::size_t end) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if ((i < window.first || i >= end) && inside.contains(Text::composedForm(blocks[i].id)))
                return true;
        }
        return false;
    };
    return outside(from, window.fromEnd) || outside(to, window.toEnd);
}

} // namespace

std::vector<PageEdit> edits(const std::vector<PageBlock>& from, const std::vector<PageBlock>& to)
{
    const Window window = changedWindow(from, to);
    if (window.first == 0 && window.fromEnd == from.size() && window.toEnd == to.size())
        return diffed(from, to);
    if (sharesIDsOutside(from, to, window))
        return diffed(from, to);
    const auto part = [&](const std::vector<PageBlock>& blocks, std::size_t end) {
        return std::vector<PageBlock>(blocks.begin() + qsizetype(window.first), blocks.begin() + qsizetype(end));
    };
    // When the window starts past the top, its first block is alike in both parts. Changes after
    // it are therefore placed by a real neighbour's id and not mistaken for the start of the page.
    std::vector<PageEdit> out = diffed(part(from, window.fromEnd), part(to, window.toEnd));
    // A removal joins the text blocks around it however far they run, past
    // the window: such a change is diffed over the whole pages.
    const bool removes = std::any_of(out.begin(), out.end(),
        [](const PageEdit& edit) { return std::holds_alternative<PageEdit::Remove>(edit.operation); });
    return removes ? diffed(from, to) : out;
}

// Returns the indexes, not the values, of a longest strictly increasing subsequence in n log n
// time. For 3, 1, 2, 0, 4 it links 4 back to 2 and 2 to 1, giving indexes 1, 2 and 4.
std::set<qsizetype> longestIncreasing(const std::vector<qsizetype>& values)
{
    const auto n = static_cast<qsizetype>(values.size());
    if (n == 0) {
        return {};
    }
    // The entry at k is the index of the smallest value that ends a run of k + 1 values so far.
    // The values behind these entries rise strictly, which is what allows the binary search.
    std::vector<qsizetype> tails;
    std::vector<qsizetype> previous(values.size(), -1);
    for (qsizetype a = 0; a < n; ++a) {
        qsizetype lo = 0;
        qsizetype hi = static_cast<qsizetype>(tails.size());
        while (lo < hi) {
            const qsizetype mid = (lo + hi) / 2;
            // Strictly less means that an equal value replaces a tail instead of extending the
            // run, so 0, 0, 0 gives just the last index, 2.
            if (values[tails[mid]] < values[a]) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo > 0) {
            previous[a] = tails[lo - 1];
        }
        if (lo == static_cast<qsizetype>(tails.size())) {
            tails.push_back(a);
        } else {
            tails[lo] = a;
        }
    }
    std::set<qsizetype> chosen;
    for (qsizetype at = tails.back(); at != -1; at = previous[at]) {
        chosen.insert(at);
    }
    return chosen;
}

} // namespace tf::PageText
