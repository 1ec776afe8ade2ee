#pragma once

#include <QString>

#include <cstring>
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

    QString text(int column, const char* utf8, int size)
    {
        return text(column, utf8, size, [](const char* bytes, int n) { return QString::fromUtf8(bytes, n); });
    }
    // The same, with `make` turning a text that is not shared into a string.
    template <class Make>
    QString text(int column, const char* utf8, int size, Make&& make);

private:
    struct Last {
        bool valid = false;
        int missesInARow = 0;
        std::string utf8;
        QString text;
    };
    std::vector<Last> last_;
};

template <class Make>
QString RepeatedTexts::text(int column, const char* utf8, int size, Make&& make)
{
    Last& last = last_[static_cast<std::size_t>(column)];
    if (size > maxBytes || last.missesInARow >= missesBeforeGivingUp)
        return make(utf8, size);
    if (last.valid && last.utf8.size() == static_cast<std::size_t>(size)
        && std::memcmp(last.utf8.data(), utf8, static_cast<std::size_t>(size)) == 0) {
        last.missesInARow = 0;
        return last.text;
    }
    if (last.valid)
        ++last.missesInARow;
    last.utf8.assign(utf8, static_cast<std::size_t>(size));
    last.text = make(utf8, size);
    last.valid = true;
    return last.text;
}

} // namespace tf::sql
