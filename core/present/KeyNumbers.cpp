/*
 * Parses separated integers strictly: read() splits the text and keeps the pieces integer()
 * accepts, so "09:30" split at ':' gives 9 and 30.
 */
#include "core/present/KeyNumbers.h"

#include <QStringList>

namespace tf::KeyNumbers {

std::optional<std::int64_t> integer(QStringView text)
{
    // Digits only: Qt's own conversion would also take surrounding spaces.
    const qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    // Empty text and a lone sign hold no digits.
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Only overflow is left to fail here, as with 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return value;
}

std::vector<std::int64_t> read(const QString& text, QChar separator)
{
    std::vector<std::int64_t> numbers;
    for (const QString& piece : text.split(separator, Qt::SkipEmptyParts)) {
        if (const auto n = integer(piece))
            numbers.push_back(*n);
    }
    return numbers;
}

} // namespace tf::KeyNumbers
