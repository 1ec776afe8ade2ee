// A tag's "#" follows the start or white space, which the index reads as a
// space, so it starts a word; the word runs on through the tag (letters and
// digits, "_", "-", all within a word) and the index folds only ASCII's
// case, which the tag's own lowercasing undoes. So the first tag of such a
// word is exactly the tag that place in the title gives, and the tags of the
// words starting with "#" hold every tag of every title, and more ("a.#b"
// gives "#b"). Where the words are many, the first in their bytes' order
// settle the first tags.

#include "core/store/TagCandidates.h"

#include "core/model/values/Text.h"
#include "core/store/Hashtags.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace tf::TagCandidates {

namespace {

// Where the words are more than termsUpTo, those read past the first ones
// before any section is settled: few in any account.
constexpr std::int64_t outOfOrderUpTo = 200;
// The longest run of a word's tag that bounds the sections settled, each of
// its characters one read more.
constexpr qsizetype floorUpTo = 32;

// The words read and their tags, those settled in the sections' order.
class Candidates {
public:
    // The words' start: empty for every title's, else a list's open ones'.
    explicit Candidates(QString prefix) : prefix(std::move(prefix)) {}

    const QString prefix;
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
            const QString tag = Hashtags::in(term.mid(prefix.size())).value(0);
            if (tag.isEmpty())
                continue;
            auto at = byTag_.constFind(tag);
            if (at == byTag_.cend()) {
                at = byTag_.insert(tag, tags.size());
                tags.push_back(Tag{tag, {}, 0});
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
        const std::optional<std::vector<sql::Row>> terms = between(read.prefix + from, read.prefix + to, left, h);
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

} // namespace

std::optional<Known> read(sql::Handle& h, const QString& prefix)
{
    Candidates read(prefix);
    const std::vector<sql::Row> terms = h.query(
        StoreStatements::tagTermsBetween(), {prefix + QStringLiteral("#"), prefix + QStringLiteral("$"), termsUpTo});
    read.add(terms);
    std::optional<QString> floor;
    if (static_cast<std::int64_t>(terms.size()) == termsUpTo) {
        read.whole = false;
        floor = readOutOfOrder(read, terms.back().text(QStringLiteral("term")).mid(prefix.size()), h);
        if (!floor)
            return std::nullopt;
    }
    read.settleBelow(floor);
    return Known{std::move(read.tags), read.whole};
}

std::int64_t readingCost(const Tag& tag)
{
    constexpr std::int64_t perLookup = 10;
    return tag.docs + perLookup * static_cast<std::int64_t>(tag.terms.size());
}

ScreenedWalk::Budget walkedFirstBudget(const Tag& tag, std::int64_t rows, std::int64_t lookedAtLeft)
{
    return {std::min(lookedAtLeft, walkedPerTitle * tag.docs), 2 * rows + 64};
}

void keepEachOnce(std::vector<TaskRecord>& rows)
{
    QSet<QString> seen;
    std::erase_if(rows, [&](const TaskRecord& task) {
        if (seen.contains(task.id))
            return true;
        seen.insert(task.id);
        return false;
    });
}

} // namespace tf::TagCandidates
