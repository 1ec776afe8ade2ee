#include "core/store/ManualOrderNames.h"

#include "core/model/records/RecordCoding.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "platform/error/TfError.h"
#include "platform/sql/Handle.h"
#include "platform/sql/SqlError.h"

#include <sqlite3.h>

namespace tf {

namespace {

// Some two hundred names of 36 characters: most heads need no more.
constexpr qsizetype firstPrefix = 8192;

const QString kTable = QStringLiteral("list_preferences");
const QString kColumn = QStringLiteral("manual_order");

// SQLite cuts text by characters, which a surrogate pair is one of.
qsizetype characters(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

[[noreturn]] void notNames()
{
    RowCoding::detail::fail(kTable, QStringLiteral("column \"%1\" does not hold an array of texts").arg(kColumn));
}

// Where the last whole name of a prefix of the array's text ends (0 before
// the first), checking on the way that what it holds is names.
qsizetype endOfWholeNames(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipSpace = [&] {
        while (i < n && isSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (i == n)
        return 0;
    if (text[i] != u'[')
        notNames();
    ++i;
    qsizetype end = 0;
    bool first = true;
    while (true) {
        skipSpace();
        if (i == n)
            return end;
        // Closed, with text after it still to read: these are all.
        if (text[i] == u']')
            return end;
        if (!first) {
            if (text[i] != u',')
                notNames();
            ++i;
            skipSpace();
            if (i == n)
                return end;
        }
        if (text[i] != u'"')
            notNames();
        for (++i; i < n && text[i] != u'"'; ++i) {
            if (text[i] == u'\\')
                ++i;
        }
        if (i >= n)
            return end;
        end = ++i;
        first = false;
    }
}

QStringList decoded(const QString& text)
{
    try {
        return RecordCoding::fromJSON<QStringList>(RowCoding::detail::parseColumnJSON(text, kColumn), kColumn);
    } catch (const sql::SqlError& e) {
        RowCoding::detail::fail(kTable, e.sqliteMessage());
    } catch (const TfError& e) {
        RowCoding::detail::fail(kTable, e.message());
    }
}

} // namespace

ManualOrderNames::ManualOrderNames(QString preferenceID, sql::Handle& h) : preferenceID_(std::move(preferenceID)), h_(h) {}

std::optional<QString> ManualOrderNames::next()
{
    while (at_ == names_.size() && !complete_)
        readMore();
    if (at_ == names_.size())
        return std::nullopt;
    return names_[at_++];
}

void ManualOrderNames::readMore()
{
    asked_ = asked_ == 0 ? firstPrefix : 2 * asked_;
    const std::optional<sql::Row> row = h_.queryOne(StoreStatements::manualOrderPrefix(), {static_cast<long long>(asked_), preferenceID_});
    if (!row) {
        complete_ = true;
        names_.clear();
        return;
    }
    const QString text = row->text(0);
    // The whole text is decoded as the full read decodes it.
    if (characters(text) < asked_) {
        complete_ = true;
        names_ = decoded(text);
        return;
    }
    const qsizetype end = endOfWholeNames(text);
    names_ = end == 0 ? QStringList() : decoded(text.left(end) + u']');
}

} // namespace tf
