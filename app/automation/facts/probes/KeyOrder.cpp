/*
 * Sorts texts without moving them: each gets a small record with its leading units packed into
 * integers, the records are sorted, and their positions are returned. The records point to the
 * caller's strings, which must be non-null and stay unchanged during the call.
 */
#include "app/automation/facts/probes/KeyOrder.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tf::app {

namespace {

// Four units a word, the first in the highest bits.
constexpr qsizetype wordUnits = 4;
constexpr std::size_t headWords = 4;
constexpr qsizetype headUnits = wordUnits * qsizetype(headWords);

struct Head {
    // The first units, missing ones 0.
    std::array<std::uint64_t, headWords> words{};
    const QString* text = nullptr;
    std::size_t position = 0;
};

Head headOf(const QString& text, std::size_t position)
{
    Head head{{}, &text, position};
    for (qsizetype i = 0; i < headUnits; ++i) {
        const std::uint64_t unit = i < text.size() ? text[i].unicode() : 0;
        std::uint64_t& word = head.words[std::size_t(i / wordUnits)];
        // Earlier units end up in higher bits, so integer order is unit order: "ab" packs as
        // 0x0061006200000000, below "b" as 0x0062000000000000.
        word = (word << 16) | unit;
    }
    return head;
}

bool less(const Head& a, const Head& b)
{
    for (std::size_t i = 0; i < headWords; ++i) {
        if (a.words[i] != b.words[i]) {
            return a.words[i] < b.words[i];
        }
    }
    // A missing unit packs as a zero one: texts that short tell apart by length.
    const int whole = a.text->size() <= headUnits && b.text->size() <= headUnits
        ? int(a.text->size() > b.text->size()) - int(a.text->size() < b.text->size())
        : QStringView(*a.text).compare(QStringView(*b.text));
    // "ab" and "ab" with a zero unit after it have equal words; whole is then 0 - 1 = -1 and the
    // shorter comes first. Position breaks real ties, because std::sort does not keep equal
    // elements in order.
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
