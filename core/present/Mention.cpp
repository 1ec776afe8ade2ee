/*
 * Finds and completes @-mentions of list members, working in characters rather than code units.
 * While the user types, typing() finds the query before the caret, offers() picks the names that
 * fit and complete() writes the chosen one into the text. Finished text goes through inComment(),
 * which gathers every member mentioned, or extract(), which takes the first mention out of a
 * title. Members are given and returned as positions in the caller's list of names, so that list
 * must keep its order between calls. Titles and comments follow different rules on what may end a
 * mention.
 */
#include "core/present/Mention.h"

#include "core/model/values/Text.h"
#include "core/present/CharacterText.h"

namespace tf::Mention {

namespace {

// A query is at most 40 characters: the walk looks at no more than 41.
constexpr qsizetype kWalk = 41;

// A character is a string here and may hold several code units, so contains() also finds a line
// feed that shares its character with a carriage return.
bool isLineFeed(const QString& c)
{
    return c.contains(u'\n');
}

QString firstWord(const QString& name)
{
    return name.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

// A name with its lower-cased forms, ready for comparisons.
struct Name {
    QString lower;
    QString lowerFirstWord;
    // Counted on the name as written, because standsAt() cuts that many characters from the text
    // before lower-casing them.
    qsizetype length = 0; // characters
};

std::vector<Name> prepared(const QStringList& names)
{
    std::vector<Name> out;
    out.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names)
        out.push_back({Text::lowercased(name), Text::lowercased(firstWord(name)), Text::characterCount(name)});
    return out;
}

// The first name equal to the word, or whose first word is.
std::optional<qsizetype> byWord(const QString& word, const std::vector<Name>& names)
{
    // The word must not be empty, or it would match a name without words, whose first word is
    // empty; the callers check this. With "Ann Lee" before "Ann Smith", "ann" gives the first.
    const QString lower = Text::lowercased(word);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].lower == lower || names[i].lowerFirstWord == lower)
            return static_cast<qsizetype>(i);
    }
    return std::nullopt;
}

// Whether the name, ignoring case, stands in the text from `at`, counted in characters.
bool standsAt(const CharacterText& text, qsizetype at, const Name& name)
{
    // An empty name would otherwise stand at every position.
    return name.length > 0 && at + name.length <= text.size()
        && Text::lowercased(text.join(at, at + name.length)) == name.lower;
}

struct Found {
    qsizetype member = 0;
    qsizetype end = 0; // just after the mention
};

bool isClosingQuote(const CharacterText& t, qsizetype k)
{
    return t.is(k, u'"') || t.is(k, u'\u201D');
}

// The title with, for each position, the first closing quote at or after
// it, so that many opened quotes cost one walk.
struct Title {
    // Must stay declared before nextQuote, whose initializer reads its size.
    CharacterText t;
    std::vector<qsizetype> nextQuote;

    explicit Title(const QString& text)
        : t(text)
        , nextQuote(static_cast<size_t>(t.size() + 1), t.size())
    {
        // Walks backwards so that each slot can copy the one after it. The extra last slot holds
        // t.size(), meaning no quote: a"b" gives 1, 1, 3, 3, 4.
        for (qsizetype k = t.size() - 1; k >= 0; --k)
            nextQuote[static_cast<size_t>(k)] = isClosingQuote(t, k) ? k : nextQuote[static_cast<size_t>(k + 1)];
    }
};

// p is the opening quote. In @"Ann Lee" call it is 1, the closing quote is 9 and the mention ends
// at 10. Only the nearest closing quote is tried, and a space or the end of the title must follow
// it.
std::optional<Found> quoted(const Title& title, qsizetype p, const std::vector<Name>& names)
{
    const CharacterText& t = title.t;
    if (p + 1 >= t.size())
        return std::nullopt;
    const qsizetype close = title.nextQuote[static_cast<size_t>(p + 1)];
    if (close == t.size() || (close + 1 < t.size() && !t.is(close + 1, u' ')))
        return std::nullopt;
    const QString inside = Text::trimmedSpacesAndTabs(t.join(p + 1, close));
    if (inside.isEmpty())
        return std::nullopt;
    if (const auto member = byWord(inside, names))
        return Found{*member, close + 1};
    return std::nullopt;
}

std::optional<Found> fullName(const CharacterText& t, qsizetype p, const std::vector<Name>& names)
{
    // The longest match wins, so "Ann Lee" beats "Ann" where both fit; of equally long names the
    // first stays.
    std::optional<Found> best;
    for (size_t i = 0; i < names.size(); ++i) {
        const qsizetype end = p + names[i].length;
        if (!standsAt(t, p, names[i]) || (end < t.size() && !t.is(end, u' ')))
            continue;
        if (!best || end > best->end)
            best = Found{static_cast<qsizetype>(i), end};
    }
    return best;
}

std::optional<Found> word(const CharacterText& t, qsizetype p, const std::vector<Name>& names)
{
    // Takes everything up to the next space, punctuation included, so in a title "@Ann," does not
    // find Ann.
    qsizetype end = p;
    while (end < t.size() && !t.is(end, u' '))
        ++end;
    if (end == p)
        return std::nullopt;
    if (const auto member = byWord(t.join(p, end), names))
        return Found{*member, end};
    return std::nullopt;
}

std::optional<Found> titleLookup(const Title& title, qsizetype p, const std::vector<Name>& names)
{
    const CharacterText& t = title.t;
    // An opening quote settles the form: if the quoted name is unknown, the other two look-ups are
    // not tried.
    if (p < t.size() && (t.is(p, u'"') || t.is(p, u'\u201C')))
        return quoted(title, p, names);
    if (auto found = fullName(t, p, names))
        return found;
    return word(t, p, names);
}

// The longest name the text begins with at `at`, followed by neither a letter nor a number.
std::optional<qsizetype> prefixLookup(const CharacterText& t, qsizetype at, const std::vector<Name>& names)
{
    std::optional<qsizetype> best;
    for (size_t i = 0; i < names.size(); ++i) {
        // The end may lie beyond the current word, which is how names with spaces are found.
        // "@Ann's" gives Ann, but "@Annabel" does not.
        const qsizetype end = at + names[i].length;
        if (!standsAt(t, at, names[i]) || (end < t.size() && t.isLetterOrNumber(end)))
            continue;
        if (!best || names[i].length > names[static_cast<size_t>(*best)].length)
            best = static_cast<qsizetype>(i);
    }
    return best;
}

std::optional<qsizetype> wordLookup(const CharacterText& t, qsizetype from, qsizetype to, const std::vector<Name>& names)
{
    // Drops closing punctuation, so "ann)." is looked up as "ann"; underscores and hyphens are
    // kept as possible parts of a name.
    while (to > from && !t.isLetterOrNumber(to - 1) && !t.is(to - 1, u'_') && !t.is(to - 1, u'-'))
        --to;
    if (to == from)
        return std::nullopt;
    return byWord(t.join(from, to), names);
}

} // namespace

std::optional<Typing> typing(const QString& text, qsizetype caret)
{
    const CharacterText t(text);
    if (caret <= 0 || caret > t.size())
        return std::nullopt;
    // For "hi @an" with the caret at 6 the walk stops at 3 and returns the query "an". Spaces do
    // not stop it, so a query can run into a second name word.
    for (qsizetype k = caret - 1; k >= 0 && k >= caret - kWalk; --k) {
        if (isLineFeed(t[k]))
            return std::nullopt;
        if (t.is(k, u'@')) {
            // A letter or number before the sign, as in an e-mail address, ends the search; an
            // earlier @ is not tried.
            if (k > 0 && t.isLetterOrNumber(k - 1))
                return std::nullopt;
            return Typing{k, t.join(k + 1, caret)};
        }
    }
    return std::nullopt;
}

std::vector<qsizetype> offers(const QString& query, const QStringList& names)
{
    const QString q = Text::lowercased(query);
    const bool hasSpace = q.contains(u' ');
    std::vector<qsizetype> out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = Text::lowercased(names[i]);
        // An empty query is a prefix of every name, so a bare @ offers everyone.
        bool offered = name.startsWith(q);
        // "lee" finds "Ann Lee" by its second word. A query with a space can't begin a single
        // word, so it has to match from the start of the name.
        if (!offered && !hasSpace) {
            const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
            offered = std::any_of(words.begin(), words.end(), [&](const QString& w) { return w.startsWith(q); });
        }
        if (offered)
            out.push_back(i);
    }
    return out;
}

Completed complete(const QString& text, const Typing& typing, const QString& name)
{
    const CharacterText t(text);
    const qsizetype start = std::clamp<qsizetype>(typing.start, 0, t.size());
    // The replaced stretch is the @ and the query; both ends are held within the text in case it
    // is shorter than the typing implies.
    const qsizetype typedEnd = std::min(t.size(), start + 1 + Text::characterCount(typing.query));
    const bool spaceFollows = typedEnd < t.size() && t.is(typedEnd, u' ');
    QString inserted = QStringLiteral("@") + name;
    if (!spaceFollows)
        inserted += u' ';
    // The caret lands after the space, whether added or already there. Completing "hi @an" with
    // "Ann Lee" inserts 9 characters at 3 and gives 12; with a space following, 8 are inserted and
    // stepping over that space gives 12 too.
    const qsizetype caret = start + Text::characterCount(inserted) + (spaceFollows ? 1 : 0);
    return {t.join(0, start) + inserted + t.join(typedEnd, t.size()), caret};
}

std::vector<qsizetype> inComment(const QString& comment, const QStringList& names)
{
    const CharacterText t(comment);
    // The qualified call is needed because the variable hides the function of the same name.
    const std::vector<Name> prepared = Mention::prepared(names);
    std::vector<qsizetype> found;
    qsizetype k = 0;
    while (k < t.size()) {
        if (t.isWhitespace(k)) {
            ++k;
            continue;
        }
        qsizetype end = k;
        while (end < t.size() && !t.isWhitespace(end))
            ++end;
        qsizetype at = k;
        // Skips opening punctuation such as a bracket. Stopping at a letter or number means that a
        // word like "x@ann" is no mention.
        while (at < end && !t.isLetterOrNumber(at) && !t.is(at, u'@'))
            ++at;
        if (at < end && t.is(at, u'@')) {
            std::optional<qsizetype> member = prefixLookup(t, at + 1, prepared);
            // Reached when no full name fits, so "@ann." can still find "Ann Lee" by its first
            // word.
            if (!member)
                member = wordLookup(t, at + 1, end, prepared);
            // Each member is listed once, in order of first mention.
            if (member && std::find(found.begin(), found.end(), *member) == found.end())
                found.push_back(*member);
        }
        k = end;
    }
    return found;
}

Extracted extract(const QString& title, const QStringList& names)
{
    const Title whole(title);
    const CharacterText& t = whole.t;
    const std::vector<Name> prepared = Mention::prepared(names);
    for (qsizetype k = 0; k < t.size(); ++k) {
        // In a title the sign must open the text or follow a space, so "(@ann" is passed over here
        // although a comment accepts it.
        if (!t.is(k, u'@') || (k > 0 && !t.is(k - 1, u' ')))
            continue;
        const std::optional<Found> found = titleLookup(whole, k + 1, prepared);
        // An unknown name does not end the search; a later @ may still match.
        if (!found)
            continue;
        // The space keeps the words on both sides apart, and the split and join then reduce all
        // runs of spaces in the title: "Call @ann  today" becomes "Call today".
        const QString rest = t.join(0, k) + u' ' + t.join(found->end, t.size());
        const QString joined = rest.split(u' ', Qt::SkipEmptyParts).join(u' ');
        // A title that is nothing but a mention is kept as it is and names no member, so that it
        // never becomes empty.
        if (joined.isEmpty())
            return {title, std::nullopt};
        return {joined, found->member};
    }
    return {title, std::nullopt};
}

} // namespace tf::Mention
