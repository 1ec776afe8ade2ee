/*
 * Builds the menu for a list or smart list as groups of items, and supplies the sort choices with
 * the one to check. A subject says what the menu is for and chooses the builder; each item then
 * derives its title, symbol and destructive flag from its kind. Sort values are fixed keys, while
 * the titles beside them are translated.
 */
#include "core/model/rules/ListMenu.h"

#include <QCoreApplication>

namespace tf::ListMenu {

namespace {

// Translation happens at each call, so a title reflects the translators installed at that time.
QString tr(const char* text)
{
    return QCoreApplication::translate("ListMenu", text);
}

const QString shared = QStringLiteral("shared");
const QString manual = QStringLiteral("manual");

std::vector<Section> nonEmpty(std::vector<Section> all)
{
    // Builders may leave a section empty when it does not apply; removing it here keeps the
    // promise that no section is empty.
    std::erase_if(all, [](const Section& s) { return s.empty(); });
    return all;
}

std::vector<Section> listSections(const Subject& subject)
{
    using K = Item::Kind;
    Section arrange {Item::of(K::GroupBy), Item::of(K::SortBy)};
    Section history;
    Section leave;
    // The inbox gets neither history, sharing nor leaving, even if the subject carries a leaving.
    // Its four sections shrink to two.
    if (!subject.inbox) {
        history = {Item::of(K::ShowHistory), Item::of(K::Share)};
        if (subject.leaving) {
            leave = {Item::leave(*subject.leaving)};
        }
    }
    Section text {Item::of(K::CopyAsText), Item::of(K::ShareAsText)};
    // The order here is the menu order, with leaving last.
    return nonEmpty({arrange, history, text, leave});
}

std::vector<Section> smartSections(SmartList smart)
{
    // The completed list has no menu sections at all; the other smart lists offer grouping only.
    if (smart == SmartList::Completed) {
        return {};
    }
    return {{Item::of(Item::Kind::GroupBy)}};
}

} // namespace

Subject Subject::list(bool inbox, const std::optional<ListLeaving>& leaving)
{
    // The smart value is filler for a list and is not read when its sections are built, but it
    // does take part in equality.
    return {Kind::List, inbox, leaving, SmartList::Assigned};
}

Subject Subject::smartList(SmartList smart)
{
    return {Kind::Smart, false, std::nullopt, smart};
}

Item Item::leave(const ListLeaving& leaving)
{
    return {Kind::Leave, leaving};
}

Item Item::of(Kind kind)
{
    return {kind, std::nullopt};
}

QString Item::title() const
{
    switch (kind) {
    case Kind::Leave:
        switch (leaving ? leaving->kind : ListLeaving::Kind::Delete) {
        case ListLeaving::Kind::LeaveList:
            return tr("Leave List…");
        case ListLeaving::Kind::LeaveFolder:
            return tr("Leave Folder…");
        case ListLeaving::Kind::Delete:
            return tr("Delete List…");
        }
        break;
    case Kind::GroupBy:
        return tr("Group By");
    case Kind::SortBy:
        return tr("Sort By");
    case Kind::ShowHistory:
        return tr("Show History");
    case Kind::Share:
        return tr("Share…");
    case Kind::CopyAsText:
        return tr("Copy as Text");
    case Kind::ShareAsText:
        return tr("Share as Text…");
    }
    // Reached only if a kind holds a value outside its enumeration, as each listed case returns.
    return {};
}

QString Item::symbol() const
{
    switch (kind) {
    case Kind::Leave:
        return leaving && leaving->kind == ListLeaving::Kind::Delete
            ? QStringLiteral("trash")
            : QStringLiteral("rectangle.portrait.and.arrow.right");
    case Kind::GroupBy:
        return QStringLiteral("rectangle.3.group");
    case Kind::SortBy:
        return QStringLiteral("arrow.up.arrow.down");
    case Kind::ShowHistory:
        return QStringLiteral("clock.arrow.circlepath");
    case Kind::Share:
        return QStringLiteral("person.badge.plus");
    case Kind::CopyAsText:
        return QStringLiteral("doc.on.doc");
    case Kind::ShareAsText:
        return QStringLiteral("square.and.arrow.up");
    }
    return {};
}

bool Item::destructive() const
{
    // Leaving counts as destructive in all its forms, not just when the list is deleted.
    return kind == Kind::Leave;
}

std::vector<Section> sections(const Subject& subject)
{
    return subject.kind == Subject::Kind::List ? listSections(subject) : smartSections(subject.smart);
}

std::vector<SortChoice> sortChoices(bool inbox)
{
    const SortChoice alpha {QStringLiteral("alpha"), tr("Alphabetically")};
    const SortChoice recent {QStringLiteral("recent"), tr("Newest First")};
    // The inbox uses the same stored value "shared" under another title and has no "manual"
    // choice.
    if (inbox) {
        return {{shared, tr("Manual Order")}, alpha, recent};
    }
    return {{shared, tr("Shared Order")}, alpha, recent, {manual, tr("My Own Order")}};
}

QString checkedSort(const std::optional<QString>& value, bool inbox)
{
    // "manual" is not offered for the inbox, so a stored "manual" falls back to "shared" there, as
    // does a missing value.
    if (!value || (inbox && *value == manual)) {
        return shared;
    }
    // Other values pass through unchecked; an unknown one such as "whatever" matches no choice,
    // and no entry would be checked.
    return *value;
}

} // namespace tf::ListMenu
