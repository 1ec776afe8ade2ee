#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace tf::app {

class ClosureMenuItem;

namespace detail {
class CommentView;
}

// The detail pane's comments as a script names them: by the text a person
// reads in them, the first match winning, and their menus by item title.
// Reads only. Main thread only.
namespace CommentFinders {

// The comment views among `views`, in order.
std::vector<detail::CommentView*> commentViews(const std::vector<QWidget*>& views);
std::optional<detail::CommentView*> commentView(const QString& text, const std::vector<detail::CommentView*>& views);

// The titles of each comment's menu, separators left out, one comment after
// another.
QStringList commentMenuTitles(const std::vector<detail::CommentView*>& views);
// The first item of `menu` titled exactly so, when it runs a closure.
std::optional<ClosureMenuItem*> commentMenuItem(const QString& title, const QMenu& menu);

} // namespace CommentFinders
} // namespace tf::app
