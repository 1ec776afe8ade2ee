#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf {

// The names of a preference's manual order, first to last, read off its row
// a growing prefix at a time: the first of a long order without decoding
// the rest. Each name is exactly as the full decoding gives it. Text that
// is not a JSON array of strings throws SqlError (SQLITE_MISMATCH), as the
// full decoding does; a row that is gone has no names.
class ManualOrderNames {
public:
    ManualOrderNames(QString preferenceID, sql::Handle& h);

    // The next name; none past the last.
    std::optional<QString> next();

private:
    void readMore();

    QString preferenceID_;
    sql::Handle& h_;
    qsizetype asked_ = 0;
    bool complete_ = false;
    QStringList names_;
    qsizetype at_ = 0;
};

} // namespace tf
