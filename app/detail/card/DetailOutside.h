#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tf {
class LinkPreviews;
}

namespace tf::app {
class PageEditor;
}

namespace tf::app::detail {

// What the pane's actions hand to things outside it: the file chooser,
// the page's own operations and the link-preview store. Tests put recording ones in their place.
struct DetailOutside {
    // Asks for files on `window` without blocking; `done` gets the chosen
    // files, or none when the chooser was cancelled.
    std::function<void(QWidget* window, std::function<void(QList<QUrl>)> done)> chooseFiles;
    std::function<void(PageEditor& page, const QList<QUrl>& files)> insertFiles;
    // The address as typed: the page tidies and checks it.
    std::function<void(PageEditor& page, const QString& address, const std::optional<QString>& title)> insertLink;
    std::function<void(PageEditor& page)> focusAtEnd;
    std::function<void(PageEditor& page)> startSubtask;
    // Where link cards read and fetch their previews.
    std::function<std::shared_ptr<LinkPreviews>()> linkPreviews;

    // A window-modal chooser of several files and the page editor's calls.
    static DetailOutside real();
};

} // namespace tf::app::detail
