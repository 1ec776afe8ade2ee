/*
 * Reads an entry's id, position and title from whichever record its variant holds, visiting it
 * with one lambda for each alternative.
 */
#include "core/store/SidebarItem.h"

namespace tf {

namespace {

// Joins lambdas into one callable by inheriting their call operators. An alternative without a
// matching lambda fails to compile, so a new kind of entry must be handled in all three methods.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

// The prefix keeps entries of different kinds apart even if their records share an id.
QString SidebarItem::id() const
{
    return std::visit(Overloaded{
                          [](const List& i) { return QStringLiteral("list:") + i.list.id; },
                          [](const PrivateFolder& i) { return QStringLiteral("folder:") + i.folder.id; },
                          [](const SharedFolder& i) { return QStringLiteral("shared:") + i.folder.id; },
                      },
        value);
}

// A list or shared folder takes its place from the user's membership, a private folder from its
// own record.
QString SidebarItem::sidebarPosition() const
{
    return std::visit(Overloaded{
                          [](const List& i) { return i.membership.sidebarPosition; },
                          [](const PrivateFolder& i) { return i.folder.sidebarPosition; },
                          [](const SharedFolder& i) { return i.membership.sidebarPosition; },
                      },
        value);
}

QString SidebarItem::title() const
{
    return std::visit(Overloaded{
                          [](const List& i) { return i.list.title; },
                          [](const PrivateFolder& i) { return i.folder.title; },
                          [](const SharedFolder& i) { return i.folder.title; },
                      },
        value);
}

} // namespace tf
