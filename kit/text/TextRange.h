#pragma once

#include <QMetaType>

namespace tf::kit {

// A range of a text in UTF-16 code units, the same units as QString
// positions.
struct TextRange {
    int location = 0;
    int length = 0;

    int end() const { return location + length; }
    bool contains(int position) const { return position >= location && position < end(); }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace tf::kit

Q_DECLARE_METATYPE(tf::kit::TextRange)
