/*
 * Works out where a block or a new subtask goes, without changing anything itself. move() turns
 * "put before this block" into an edit that names the new predecessor, and step() uses it for
 * moves up and down. dropTarget() turns a drop position into the before-id that move() takes, no
 * id meaning the end. subtaskPlacements() does the same kind of work for subtasks about to be
 * made.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageBlockLookup.h"
#include "core/pages/PageCompare.h"

#include <QSet>

namespace tf::PageText {

namespace {

using PageBlockLookup::indexOf;
using PageCompare::sameText;

// Out of range gives nothing, which callers use on both sides: index -1 is "no predecessor", one
// past the last is "the end".
std::optional<QString> idAt(const std::vector<PageBlock>& blocks, qsizetype i)
{
    if (i < 0 || i >= static_cast<qsizetype>(blocks.size())) {
        return std::nullopt;
    }
    return blocks[i].id;
}

// Key for comparing ids regardless of letter case and of composed or decomposed characters.
QString lowered(const QString& id)
{
    return Text::composedForm(Text::lowercased(id));
}

} // namespace

std::optional<PageEdit> move(const QString& block, const std::optional<QString>& before,
    const std::vector<PageBlock>& blocks)
{
    if (before && sameText(*before, block)) {
        return std::nullopt;
    }
    const std::optional<qsizetype> i = indexOf(blocks, block);
    if (!i) {
        return std::nullopt;
    }
    // Neighbours are looked up with the block taken out, or it could become its own predecessor.
    std::vector<PageBlock> remaining;
    for (const PageBlock& b : blocks) {
        if (!sameText(b.id, block)) {
            remaining.push_back(b);
        }
    }
    // The end is the default and also holds when the before-id is unknown.
    std::optional<QString> newPredecessor = idAt(remaining, static_cast<qsizetype>(remaining.size()) - 1);
    if (before) {
        if (const std::optional<qsizetype> k = indexOf(remaining, *before)) {
            newPredecessor = idAt(remaining, *k - 1);
        }
    }
    // Same predecessor as now means nothing moves, so no edit is made.
    if (sameText(newPredecessor, idAt(blocks, *i - 1))) {
        return std::nullopt;
    }
    return PageEdit::move(block, newPredecessor);
}

std::optional<QString> dropTarget(const QString& on, bool below, const std::vector<PageBlock>& blocks)
{
    if (!below) {
        return on;
    }
    const std::optional<qsizetype> i = indexOf(blocks, on);
    if (!i) {
        return on;
    }
    return idAt(blocks, *i + 1);
}

// Passes blank blocks, so that a step always crosses one with content. Downwards the block goes
// before whatever follows the one crossed.
std::optional<PageEdit> step(const QString& block, bool up, const std::vector<PageBlock>& blocks)
{
    const std::optional<qsizetype> found = indexOf(blocks, block);
    if (!found) {
        return std::nullopt;
    }
    const qsizetype k = *found;
    const auto count = static_cast<qsizetype>(blocks.size());
    if (up) {
        for (qsizetype j = k - 1; j >= 0; --j) {
            if (!blocks[j].isBlank()) {
                return PageText::move(block, blocks[j].id, blocks);
            }
        }
        return std::nullopt;
    }
    for (qsizetype j = k + 1; j < count; ++j) {
        if (!blocks[j].isBlank()) {
            return PageText::move(block, idAt(blocks, j + 1), blocks);
        }
    }
    return std::nullopt;
}

// The nearest placed ref above wins over one below.
QHash<QString, Placement> subtaskPlacements(const std::vector<QString>& refs, const QSet<QString>& known,
    const std::vector<QString>& making)
{
    QSet<QString> placed;
    for (const QString& id : known) {
        placed.insert(lowered(id));
    }
    std::vector<QString> refKeys;
    refKeys.reserve(refs.size());
    for (const QString& ref : refs) {
        refKeys.push_back(lowered(ref));
    }
    const auto count = static_cast<qsizetype>(refs.size());
    QHash<QString, Placement> result;
    for (const QString& n : making) {
        const QString key = lowered(n);
        const auto at = std::find(refKeys.begin(), refKeys.end(), key);
        if (at == refKeys.end()) {
            result.insert(n, Placement::bottom());
            continue;
        }
        const qsizetype j = at - refKeys.begin();
        Placement placement = Placement::bottom();
        bool neighbour = false;
        for (qsizetype a = j - 1; a >= 0 && !neighbour; --a) {
            if (placed.contains(refKeys[a])) {
                placement = Placement::after(refs[a]);
                neighbour = true;
            }
        }
        for (qsizetype b = j + 1; b < count && !neighbour; ++b) {
            if (placed.contains(refKeys[b])) {
                placement = Placement::before(refs[b]);
                neighbour = true;
            }
        }
        result.insert(n, placement);
        // Ids count as placed once handled, so a run chains: with X known, N1 goes after X and N2
        // after N1. The subtasks must therefore be made in the order of making.
        placed.insert(key);
    }
    return result;
}

} // namespace tf::PageText
