#pragma once

#include <QString>

#include <cstdint>

namespace tf {

// A list preference read without its manual order: what a window needs of
// a long list at once. A manual order naming 100,000 to-dos takes tens of
// milliseconds to decode; the head reads the names it walks off the row
// (ManualOrderNames), and the whole decodes them on its worker.
struct ListSort {
    QString preferenceID;
    std::int64_t revision = 0;
    QString sort;

    bool operator==(const ListSort&) const = default;
};

} // namespace tf
