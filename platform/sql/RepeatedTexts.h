#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tf::sql {

// Short texts often repeat down a column (ids of the user, the list, a
// status): a row whose text equals the one above shares it instead of
// converting and allocating it again. A column whose texts have kept
// changing (ids of the rows themselves) is no longer compared.
class RepeatedTexts {
public:
    static constexpr int maxBytes = 64;
    static constexpr int missesBeforeGivingUp = 16;

    explicit RepeatedTexts(int columns) : last_(static_cast<std::size_t>(columns)) {}

    QString text(int column, const char* utf8, int size);

private:
    struct Last {
        bool valid = false;
        int missesInARow = 0;
        std::string utf8;
        QString text;
    };
    std::vector<Last> last_;
};

} // namespace tf::sql
