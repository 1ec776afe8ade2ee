/*
 * Looks up comment views and their menu items for scripts. commentViews narrows a mixed list of
 * widgets, and its result feeds the lookup by text and the listing of menu titles. An item is
 * found by title through ScriptFinders and then narrowed by type.
 */
#include "app/automation/finders/CommentFinders.h"

#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/steps/StepMenus.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/sharing/ClosureMenuItem.h"

#include <QMenu>

namespace tf::app::CommentFinders {

std::vector<detail::CommentView*> commentViews(const std::vector<QWidget*>& views)
{
    std::vector<detail::CommentView*> out;
    for (QWidget* view : views) {
        if (auto* comment = qobject_cast<detail::CommentView*>(view)) {
            out.push_back(comment);
        }
    }
    return out;
}

std::optional<detail::CommentView*> commentView(const QString& text, const std::vector<detail::CommentView*>& views)
{
    for (detail::CommentView* view : views) {
        if (ScriptLookups::sameText(view->text().toPlainText(), text)) {
            return view;
        }
    }
    return std::nullopt;
}

QStringList commentMenuTitles(const std::vector<detail::CommentView*>& views)
{
    QStringList out;
    for (detail::CommentView* view : views) {
        out << StepMenus::titles(*view->makeMenu());
    }
    return out;
}

std::optional<ClosureMenuItem*> commentMenuItem(const QString& title, const QMenu& menu)
{
    const std::optional<QAction*> item = ScriptFinders::menuItem(title, menu.actions());
    // The title is settled before the type: when the first item so titled is a plain QAction, the
    // answer is none, even if a ClosureMenuItem of the same title follows it.
    auto* closure = item ? qobject_cast<ClosureMenuItem*>(*item) : nullptr;
    return closure ? std::optional(closure) : std::nullopt;
}

} // namespace CommentFinders
