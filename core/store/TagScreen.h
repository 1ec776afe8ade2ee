#pragma once

#include "platform/sql/Value.h"

#include <QString>

#include <vector>

namespace tf {

// A condition every to-do whose title holds a tag meets, told by SQLite
// off the row as stored: the title holds one of the tag's prefixes
// (TagPrefixes), ASCII's case aside, as LIKE reads it. A walk that asks it
// first decodes only the rows meeting it; a title meeting it may still not
// hold the tag ("#trips" for "trip").
class TagScreen {
public:
    explicit TagScreen(const QString& tag);

    // "(+<title> LIKE ? ESCAPE '\' OR ...)", a pattern a mark.
    QString condition(const QString& title) const;
    // The patterns, in the condition's order.
    const std::vector<sql::Value>& patterns() const { return patterns_; }

private:
    std::vector<sql::Value> patterns_;
};

} // namespace tf
