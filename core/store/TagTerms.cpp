#include "core/store/TagTerms.h"

#include "core/store/Hashtags.h"
#include "core/store/StoreStatements.h"
#include "core/store/TagPrefixes.h"
#include "platform/sql/Handle.h"

namespace tf::TagTerms {

namespace {

// The index counts each word's titles one by one, and each word's lookup
// costs about as much as ten titles read.
constexpr std::int64_t termsUpTo = 100;
constexpr std::int64_t titlesPerLookup = 10;

struct Range {
    QString from;
    QString to;
};

// The words from `prefix` on that start with it.
Range startingWith(const QString& prefix)
{
    QString to = prefix;
    to.back() = QChar(to.back().unicode() + 1);
    return {prefix, to};
}

} // namespace

std::optional<QStringList> of(const QString& tag, std::int64_t titlesUpTo, sql::Handle& h, const QString& prefix)
{
    // The words' index counts a range's titles word by word, all of them:
    // a popular tag's own word is told at once.
    const QString own = prefix + QStringLiteral("#") + tag;
    if (h.queryOne(StoreStatements::tagTermDocsUpTo(), {own, titlesUpTo + 1})->integer(0) > titlesUpTo)
        return std::nullopt;
    QStringList terms;
    std::int64_t read = 0;
    std::int64_t cost = 0;
    for (const QString& start : TagPrefixes::of(tag)) {
        const Range range = startingWith(prefix + start);
        const std::vector<sql::Row> rows
            = h.query(StoreStatements::tagTermsBetween(), {range.from, range.to, termsUpTo - read + 1});
        read += static_cast<std::int64_t>(rows.size());
        if (read > termsUpTo)
            return std::nullopt;
        for (const sql::Row& row : rows) {
            cost += row.integer(QStringLiteral("doc"));
            const QString term = row.text(QStringLiteral("term"));
            if (Hashtags::in(term.mid(prefix.size())).value(0) == tag) {
                cost += titlesPerLookup;
                terms.push_back(term);
            }
        }
    }
    if (cost > titlesUpTo)
        return std::nullopt;
    return terms;
}

} // namespace tf::TagTerms
