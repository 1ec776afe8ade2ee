/*
 * Compares drawn rows and tells which block, if any, stands behind a row. Block ids are compared
 * with PageCompare::sameText instead of QString's own operator, and the defaulted comparison of
 * PageDrawn picks these operators up through its variant.
 */
#include "core/pages/PageDrawn.h"

#include "core/pages/PageCompare.h"

namespace tf {

bool operator==(const PageDrawn::Divider& a, const PageDrawn::Divider& b)
{
    return PageCompare::sameText(a.block, b.block);
}

bool operator==(const PageDrawn::Child& a, const PageDrawn::Child& b)
{
    return a.child == b.child && PageCompare::sameText(a.block, b.block);
}

bool PageDrawn::placed() const
{
    const auto* child = std::get_if<Child>(&row);
    return !child || child->block.has_value();
}

std::optional<QString> PageDrawn::blockID() const
{
    if (const auto* text = std::get_if<Text>(&row)) {
        return text->block.id;
    }
    if (const auto* divider = std::get_if<Divider>(&row)) {
        return divider->block;
    }
    if (const auto* child = std::get_if<Child>(&row)) {
        return child->block;
    }
    // Only the End row gets here; an unplaced child has already returned its own empty id.
    return std::nullopt;
}

} // namespace tf
