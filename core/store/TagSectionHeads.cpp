// The tags come out of the titles, so the first section's tag is the least
// among all the list's open titles. The index of the words of the titles
// that hold a "#" ("v40 title tags") holds every one of them: a tag's "#"
// follows the start or white space, which the index reads as a space, so
// it starts a word; the word runs on through the tag (letters and digits,
// "_", "-", all within a word) and the index folds only ASCII's case, which
// the tag's own lowercasing undoes. So the first tag of such a word is
// exactly the tag that place in the title gives, and the tags of the words
// starting with "#" hold every tag of every title, and more ("a.#b" gives
// "#b"): each to-do found through a word is kept only where its title
// really holds the tag. A section's to-dos are found through its words'
// documents, a popular tag's walked in the list's order instead (newest
// first or by title, in that order), through the tag's screen. Where the
// words are many, the first in their bytes' order settle the first tags.

#include "core/store/TagSectionHeads.h"

#include "core/model/values/Text.h"
#include "core/store/ApartSort.h"
#include "core/store/FewKept.h"
#include "core/store/Hashtags.h"
#include "core/store/KeptHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowScreen.h"
#include "core/store/SectionHeads.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace tf::TagSectionHeads {

namespace {

// The documents read through the words, all sections together, past which
// a frame would not hold them and a walk after them: a section of more is
// walked. Each word's lookup costs about as much as ten documents read, so
// that many tags of a few titles each (in other lists) are bounded too:
// bench/TagHeadBench times the worst of both.
constexpr std::int64_t docsUpTo = SectionHeads::walkedUpTo / 2;
constexpr std::int64_t docsPerLookup = 10;

struct Tag {
    QString tag;
    QStringList terms;
    // The titles of any list that hold one of the words.
    std::int64_t docs = 0;
    // The list's open to-dos with the tag, once read.
    std::vector<TaskRecord> open;
};

const QString& hashTerms()
{
    static const QString text = QStringLiteral(
        "SELECT term, doc FROM title_tag_terms WHERE term >= '#' AND term < '$' ORDER BY term LIMIT ?");
    return text;
}

// Where the words are more than termsUpTo, those read past the first ones
// before any section is settled: few in any account.
constexpr std::int64_t outOfOrderUpTo = 200;
// The longest run of a word's tag that bounds the sections settled, each of
// its characters one read more.
constexpr qsizetype floorUpTo = 32;

// The words read and their tags, those settled in the sections' order.
class Candidates {
public:
    std::vector<Tag> tags;
    // Every word with a "#" is read, so every tag is known.
    bool whole = true;

    void add(const std::vector<sql::Row>& terms)
    {
        for (const sql::Row& row : terms) {
            const QString term = row.text(QStringLiteral("term"));
            if (read_.contains(term))
                continue;
            read_.insert(term);
            const QString tag = Hashtags::in(term).value(0);
            if (tag.isEmpty())
                continue;
            auto at = byTag_.constFind(tag);
            if (at == byTag_.cend()) {
                at = byTag_.insert(tag, tags.size());
                tags.push_back(Tag{tag, {}, 0, {}});
            }
            tags[*at].terms.push_back(term);
            tags[*at].docs += row.integer(QStringLiteral("doc"));
        }
    }

    // Keeps the tags that sort below `floor`, in the sections' order: the
    // last step, after every word is added.
    void settleBelow(const std::optional<QString>& floor)
    {
        std::erase_if(tags, [&](const Tag& t) { return floor && Text::compareCodePoints(t.tag, *floor) >= 0; });
        std::sort(tags.begin(), tags.end(),
            [](const Tag& a, const Tag& b) { return Text::compareCodePoints(a.tag, b.tag) < 0; });
    }

private:
    QSet<QString> read_;
    QHash<QString, std::size_t> byTag_;
};

// The words of the range, more than `upTo` giving none.
std::optional<std::vector<sql::Row>> between(const QString& from, const QString& to, std::int64_t upTo, sql::Handle& h)
{
    std::vector<sql::Row> terms = h.query(StoreStatements::tagTermsBetween(), {from, to, upTo + 1});
    if (static_cast<std::int64_t>(terms.size()) > upTo)
        return std::nullopt;
    return terms;
}

// The words are read in their bytes' order, `last` the last read. A word
// after it whose tag sorts below the run of tag characters after its "#"
// either goes on from a part of that run with a character outside ASCII, or
// starts its tag with one that lowercases into ASCII: those ranges are read
// here, and every tag below the run is then known whole; the run itself may
// be the tag of a word unread. None where the ranges hold too many.
std::optional<QString> readOutOfOrder(Candidates& read, const QString& last, sql::Handle& h)
{
    qsizetype run = 1;
    while (run < last.size() && run < floorUpTo && Hashtags::isTagCharacterInAscii(last[run]))
        ++run;
    std::int64_t left = outOfOrderUpTo;
    const auto readRange = [&](const QString& from, const QString& to) {
        const std::optional<std::vector<sql::Row>> terms = between(from, to, left, h);
        if (!terms)
            return false;
        left -= static_cast<std::int64_t>(terms->size());
        read.add(*terms);
        return true;
    };
    for (const char16_t c : Hashtags::lowercasedIntoAscii) {
        if (!readRange(QStringLiteral("#") + QChar(c), QStringLiteral("#") + QChar(c + 1)))
            return std::nullopt;
    }
    for (qsizetype length = 2; length < run; ++length) {
        const QString part = last.left(length);
        const QString next = part.left(length - 1) + QChar(part.back().unicode() + 1);
        if (!readRange(part + QChar(u'\u0080'), next))
            return std::nullopt;
    }
    if (run > 1)
        return last.mid(1, run - 1);
    // A word whose tag starts outside ASCII: every tag that starts within it
    // is known.
    if (last.size() > 1 && last[1].unicode() >= 0x80)
        return QString(QChar(u'\u0080'));
    return std::nullopt;
}

// The candidates settled, in the sections' order: every tag where the words
// are no more than termsUpTo, else those the first of them settle; none where
// those settle nothing.
std::optional<Candidates> candidates(sql::Handle& h)
{
    Candidates read;
    const std::vector<sql::Row> terms = h.query(hashTerms(), {termsUpTo});
    read.add(terms);
    std::optional<QString> floor;
    if (static_cast<std::int64_t>(terms.size()) == termsUpTo) {
        read.whole = false;
        floor = readOutOfOrder(read, terms.back().text(QStringLiteral("term")), h);
        if (!floor)
            return std::nullopt;
    }
    read.settleBelow(floor);
    return read;
}

std::vector<TaskRecord> openWithTag(const QString& listID, const Tag& tag, const HeadKeep& filter, sql::Handle& h)
{
    std::vector<TaskRecord> open = FewKept::openHolding(listID, tag.tag, tag.terms, h);
    if (filter)
        std::erase_if(open, [&](const TaskRecord& task) { return !filter(task); });
    std::sort(open.begin(), open.end(), inStoreOrder);
    return open;
}

std::vector<TaskRecord> walked(const QString& listID, const std::optional<ListSort>& sort, const HeadKeep& keep,
    std::int64_t rows, sql::Handle& h, const RowScreen& screen)
{
    return KeptHeads::head(listID, sort, rows, keep, h, screen).value_or(std::vector<TaskRecord>());
}

// A tag's section of those `filter` keeps: read through its words while the
// documents left to read hold them, and sorted, else counted as long and
// walked in the sort's order.
SectionHeads::Section tagReads(const QString& listID, const std::optional<ListSort>& sort,
    const std::optional<ApartSort>& apart, Tag& tag, std::int64_t& docsLeft, const HeadKeep& filter, sql::Handle& h)
{
    return {
        [&](std::int64_t upTo) {
            const std::int64_t cost = tag.docs + docsPerLookup * static_cast<std::int64_t>(tag.terms.size());
            if (cost > docsLeft)
                return upTo + 1;
            docsLeft -= cost;
            tag.open = openWithTag(listID, tag, filter, h);
            return static_cast<std::int64_t>(tag.open.size());
        },
        [&](std::int64_t rows) -> std::optional<std::vector<TaskRecord>> {
            if (apart)
                return apart->first(tag.open, rows);
            const auto first = tag.open.begin() + std::min<std::int64_t>(rows, tag.open.size());
            return std::vector<TaskRecord>(tag.open.begin(), first);
        },
        [&](std::int64_t rows) {
            // Fewer titles anywhere than the rows asked: no walk finds them,
            // and a walk that finds none looks at its whole bound.
            if (tag.docs < rows)
                return std::vector<TaskRecord>();
            const HeadKeep holds = [&](const TaskRecord& task) {
                return Hashtags::in(task.title).contains(tag.tag) && (!filter || filter(task));
            };
            return walked(listID, sort, holds, rows, h, RowScreen::ofTag(tag.tag));
        },
    };
}

// Those without a tag, last, are walked in the list's order for as many as
// the whole head holds, once: nothing else counts them.
SectionHeads::Section untaggedReads(const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows,
    std::optional<std::vector<TaskRecord>>& first, const HeadKeep& filter, sql::Handle& h)
{
    const HeadKeep untagged
        = [&](const TaskRecord& task) { return Hashtags::in(task.title).isEmpty() && (!filter || filter(task)); };
    return {
        [&, rows, untagged](std::int64_t upTo) {
            first = KeptHeads::head(listID, sort, rows, untagged, h);
            return first ? static_cast<std::int64_t>(first->size()) : upTo + 1;
        },
        [&](std::int64_t wanted) {
            const auto end = first->begin() + std::min<std::int64_t>(wanted, first->size());
            return std::vector<TaskRecord>(first->begin(), end);
        },
        [](std::int64_t) { return std::vector<TaskRecord>(); },
    };
}

// The head's to-dos each once, in the list's order; none where its sort
// gives none.
std::optional<std::vector<TaskRecord>> eachOnce(std::vector<TaskRecord> rows, const std::optional<ApartSort>& apart)
{
    QSet<QString> seen;
    std::erase_if(rows, [&](const TaskRecord& task) {
        if (seen.contains(task.id))
            return true;
        seen.insert(task.id);
        return false;
    });
    if (!apart) {
        std::sort(rows.begin(), rows.end(), inStoreOrder);
        return rows;
    }
    const auto size = static_cast<std::int64_t>(rows.size());
    return apart->first(std::move(rows), size);
}

} // namespace

std::optional<Head> head(
    const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h, const HeadKeep& filter)
{
    std::optional<Candidates> known = candidates(h);
    if (!known)
        return std::nullopt;
    const std::optional<ApartSort> apart = ApartSort::of(sort, h);
    std::int64_t docsLeft = docsUpTo;
    std::vector<SectionHeads::Section> reads;
    for (Tag& tag : known->tags)
        reads.push_back(tagReads(listID, sort, apart, tag, docsLeft, filter, h));
    std::optional<std::vector<TaskRecord>> untagged;
    if (known->whole)
        reads.push_back(untaggedReads(listID, sort, rows, untagged, filter, h));
    std::optional<std::vector<TaskRecord>> first = SectionHeads::head(rows, reads);
    // Past the tags settled, the sections that follow are unknown.
    if (!first || (!known->whole && static_cast<std::int64_t>(first->size()) < rows))
        return std::nullopt;
    std::optional<std::vector<TaskRecord>> tasks = eachOnce(*first, apart);
    if (!tasks)
        return std::nullopt;
    return Head{std::move(*first), std::move(*tasks)};
}

} // namespace tf::TagSectionHeads
