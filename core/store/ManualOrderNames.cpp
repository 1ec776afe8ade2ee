// A manual order's text is split where it is written plainly: a name
// without an escape is the very text between its quotes. A name with one is
// decoded alone, and text written in any other way is left to the full
// decoding, which reads it or fails as the full read does.

#include "core/store/ManualOrderNames.h"

#include "core/model/records/RecordCoding.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "platform/error/TfError.h"
#include "platform/sql/Handle.h"
#include "platform/sql/SqlError.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tf {

namespace {

// Some four hundred names of 36 characters, four pages: most heads need no
// more. Each stretch is as long as all before it, so the walk reads at most
// twice what it needs, up to a stretch that stays in a core's cache while
// it is split.
constexpr qsizetype firstBytes = 16384;
constexpr qsizetype largestBytes = 131072;

const QString kTable = QStringLiteral("list_preferences");
const QString kColumn = QStringLiteral("manual_order");

// How many of `bytes`, cut off a longer text, end where a character does:
// a character the cut splits is read with the next stretch.
qsizetype wholeCharacters(const QByteArray& bytes)
{
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4 && (byteAt(lead - 1) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return bytes.size();
    const unsigned char first = byteAt(lead - 1);
    const qsizetype length = (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 1;
    return lead - 1 + length > bytes.size() ? lead - 1 : bytes.size();
}

// Where the run of units from `from` on that are neither a quote, a
// backslash nor a control character ends: eight units at a time, as the
// names of a long order are most of what a head of it reads.
qsizetype plainRunEnd(const QString& text, qsizetype from)
{
    using Units = std::uint16_t __attribute__((vector_size(16)));
    // The first stop's lane is told by its bits' place in the halves.
    static_assert(std::endian::native == std::endian::little);
    constexpr qsizetype width = sizeof(Units) / sizeof(char16_t);
    const auto* units = reinterpret_cast<const std::uint16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = from;
    for (; i + width <= n; i += width) {
        Units eight;
        std::memcpy(&eight, units + i, sizeof eight);
        const Units stops = (eight == u'"') | (eight == u'\\') | (eight < u' ');
        std::uint64_t halves[2];
        std::memcpy(halves, &stops, sizeof halves);
        if (halves[0] != 0)
            return i + std::countr_zero(halves[0]) / 16;
        if (halves[1] != 0)
            return i + width / 2 + std::countr_zero(halves[1]) / 16;
    }
    while (i < n && units[i] != u'"' && units[i] != u'\\' && units[i] >= u' ')
        ++i;
    return i;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

[[noreturn]] void notNames()
{
    RowCoding::detail::fail(kTable, QStringLiteral("column \"%1\" does not hold an array of texts").arg(kColumn));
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

std::optional<QStringView> ManualOrderNames::next()
{
    while (!fullyDecoded_) {
        if (texts_.empty()) {
            readMore();
            continue;
        }
        QStringView name;
        const Split split = this->split(name);
        if (split == Split::name)
            return name;
        if (split == Split::closed && complete_)
            return std::nullopt;
        if (split == Split::broken || complete_) {
            if (!complete_)
                notNames();
            // Fails as the full read fails; only text that held no name
            // may still be read another way.
            QStringList full = decoded(QString::fromUtf8(bytes_->read(0, bytes_->size())));
            if (!first_)
                notNames();
            fullyDecoded_ = std::move(full);
            break;
        }
        readMore();
    }
    if (fullAt_ == fullyDecoded_->size())
        return std::nullopt;
    return QStringView((*fullyDecoded_)[fullAt_++]);
}

void ManualOrderNames::readMore()
{
    if (!bytes_) {
        const std::optional<sql::Value> row = h_.scalar(StoreStatements::manualOrderRow(), {preferenceID_});
        if (!row || !row->integer()) {
            fullyDecoded_ = QStringList();
            return;
        }
        bytes_.emplace(h_.valueBytes(kTable, kColumn, *row->integer()));
    }
    QByteArray bytes = bytes_->read(bytesRead_, std::clamp(bytesRead_, firstBytes, largestBytes));
    complete_ = bytesRead_ + bytes.size() == bytes_->size();
    if (!complete_)
        bytes.truncate(wholeCharacters(bytes));
    bytesRead_ += bytes.size();
    // The names already split stay in the stretches they came from.
    QString text = texts_.empty() ? QString() : texts_.back().mid(at_);
    text += QString::fromUtf8(bytes);
    at_ = 0;
    texts_.push_back(std::move(text));
}

// Most names of a long order follow the last as `,"name"`, plain: those
// of the stretch are split with no more than that asked.
std::size_t ManualOrderNames::nextPlain(std::vector<QStringView>& names, std::size_t upTo)
{
    if (first_ || fullyDecoded_ || texts_.empty())
        return 0;
    const QString& text = texts_.back();
    const QChar* units = text.constData();
    const qsizetype n = text.size();
    std::size_t split = 0;
    while (split < upTo) {
        const qsizetype start = at_ + 2;
        if (start >= n || units[at_] != u',' || units[at_ + 1] != u'"')
            break;
        const qsizetype end = plainRunEnd(text, start);
        if (end == n || units[end] != u'"')
            break;
        names.emplace_back(units + start, end - start);
        at_ = end + 1;
        ++split;
    }
    return split;
}

// The next name of the last stretch from at_ on; more where the stretch
// cuts it, closed at the array's end, broken where the text is written in
// another way.
ManualOrderNames::Split ManualOrderNames::split(QStringView& name)
{
    const QString& text = texts_.back();
    const qsizetype n = text.size();
    qsizetype i = at_;
    const auto skipSpace = [&] {
        while (i < n && isSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (!opened_) {
        if (i == n)
            return Split::more;
        if (text[i] != u'[')
            return Split::broken;
        opened_ = true;
        at_ = ++i;
        skipSpace();
    }
    if (i == n)
        return Split::more;
    if (text[i] == u']') {
        // What follows is read once the whole text is.
        if (!complete_)
            return Split::closed;
        ++i;
        skipSpace();
        return i == n ? Split::closed : Split::broken;
    }
    if (!first_) {
        if (text[i] != u',')
            return Split::broken;
        ++i;
        skipSpace();
        if (i == n)
            return Split::more;
    }
    if (text[i] != u'"')
        return Split::broken;
    const qsizetype start = i + 1;
    bool plain = true;
    // Most names are plain: their text runs to the closing quote.
    i = plainRunEnd(text, start);
    for (; i < n && text[i] != u'"'; ++i) {
        if (text[i] == u'\\') {
            plain = false;
            ++i;
        } else if (text[i] < u' ') {
            plain = false;
        }
    }
    if (i >= n)
        return Split::more;
    name = plain ? QStringView(text).mid(start, i - start) : unescaped(QStringView(text).mid(start - 1, i - start + 2));
    at_ = i + 1;
    first_ = false;
    return Split::name;
}

QStringView ManualOrderNames::unescaped(QStringView written)
{
    const QStringList one = decoded(u'[' + written.toString() + u']');
    if (one.size() != 1)
        notNames();
    decodedNames_.push_back(one.front());
    return decodedNames_.back();
}

} // namespace tf
