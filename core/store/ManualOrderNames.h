#pragma once

#include "platform/sql/ValueBytes.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <deque>
#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf {

// The names of a preference's manual order, first to last, read off its row
// a growing stretch of bytes at a time: the first of a long order without
// reading the rest. Each name is exactly as the full decoding gives it, and
// stays readable as long as this reader lives. Text that is not a JSON array
// of strings throws SqlError (SQLITE_MISMATCH), as the full decoding does; a
// row that is gone has no names.
class ManualOrderNames {
public:
    ManualOrderNames(QString preferenceID, sql::Handle& h);

    // The next name; none past the last.
    std::optional<QStringView> next();
    // Up to `upTo` next names appended to `names` at once, as many as the
    // text already read holds written plainly; how many. None is no sign of
    // the last: next() tells.
    std::size_t nextPlain(std::vector<QStringView>& names, std::size_t upTo);

private:
    enum class Split { name, more, closed, broken };

    void readMore();
    Split split(QStringView& name);
    QStringView unescaped(QStringView written);

    QString preferenceID_;
    sql::Handle& h_;
    std::optional<sql::ValueBytes> bytes_;
    qsizetype bytesRead_ = 0;
    bool complete_ = false;
    // Every stretch read, each after the text its last left unsplit; the
    // names of those before the last point into them. A name escaped,
    // decoded, is kept apart.
    std::vector<QString> texts_;
    std::deque<QString> decodedNames_;
    // Where the names not yet split start in the last stretch, and whether
    // the "[" is behind.
    qsizetype at_ = 0;
    bool opened_ = false;
    bool first_ = true;
    // Set once the text is known to be written in a way only the full
    // decoding reads.
    std::optional<QStringList> fullyDecoded_;
    qsizetype fullAt_ = 0;
};

} // namespace tf
