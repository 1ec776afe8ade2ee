#include "app/automation/facts/probes/KeyOrder.h"

#include <QStringView>

#include <algorithm>
#include <cstdint>

namespace tf::app {

namespace {

constexpr qsizetype headUnits = 8;

struct Head {
    // Units 0-3 and 4-7, the first in the highest bits, missing ones 0.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    const QString* text = nullptr;
    std::size_t position = 0;
};

Head headOf(const QString& text, std::size_t position)
{
    Head head{0, 0, &text, position};
    for (qsizetype i = 0; i < headUnits; ++i) {
        const std::uint64_t unit = i < text.size() ? text[i].unicode() : 0;
        std::uint64_t& half = i < headUnits / 2 ? head.first : head.second;
        half = (half << 16) | unit;
    }
    return head;
}

bool less(const Head& a, const Head& b)
{
    if (a.first != b.first) {
        return a.first < b.first;
    }
    if (a.second != b.second) {
        return a.second < b.second;
    }
    // A missing unit packs as a zero one: texts that short tell apart by length.
    const int whole = a.text->size() <= headUnits && b.text->size() <= headUnits
        ? int(a.text->size() > b.text->size()) - int(a.text->size() < b.text->size())
        : QStringView(*a.text).compare(QStringView(*b.text));
    return whole != 0 ? whole < 0 : a.position < b.position;
}

} // namespace

std::vector<std::size_t> KeyOrder::sorted(const std::vector<const QString*>& texts)
{
    std::vector<Head> heads;
    heads.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        heads.push_back(headOf(*texts[i], i));
    }
    std::sort(heads.begin(), heads.end(), less);
    std::vector<std::size_t> order;
    order.reserve(heads.size());
    for (const Head& head : heads) {
        order.push_back(head.position);
    }
    return order;
}

} // namespace tf::app
