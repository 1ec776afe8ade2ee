#pragma once

#include <cstddef>
#include <utility>

namespace tf {

namespace detail {

template <std::size_t I, class F>
struct FieldSlot {
    F field;
};

template <class Indexes, class... F>
struct FieldSlots;

template <std::size_t... I, class... F>
struct FieldSlots<std::index_sequence<I...>, F...> : FieldSlot<I, F>... {};

} // namespace detail

// A field table (`fields()` of a record): its fields in declaration order.
// A plain list rather than a std::tuple, whose constructors every file that
// reads a record header would otherwise instantiate for every table.
template <class... F>
struct FieldList : detail::FieldSlots<std::index_sequence_for<F...>, F...> {
    static constexpr std::size_t size = sizeof...(F);

    constexpr FieldList(F... fields)
        : detail::FieldSlots<std::index_sequence_for<F...>, F...>{{fields}...}
    {
    }

    // visit(field...) with every field, in order.
    template <class Visit>
    constexpr decltype(auto) apply(Visit&& visit) const
    {
        return applyInOrder(std::forward<Visit>(visit), std::index_sequence_for<F...>{});
    }

private:
    template <class Visit, std::size_t... I>
    constexpr decltype(auto) applyInOrder(Visit&& visit, std::index_sequence<I...>) const
    {
        return std::forward<Visit>(visit)(static_cast<const detail::FieldSlot<I, F>&>(*this).field...);
    }
};

// The fields of `head` followed by those of `rest`.
template <class... H, class... R>
constexpr FieldList<H..., R...> joinFields(const FieldList<H...>& head, const FieldList<R...>& rest)
{
    return head.apply([&](const auto&... h) {
        return rest.apply([&](const auto&... r) { return FieldList<H..., R...>{h..., r...}; });
    });
}

} // namespace tf
