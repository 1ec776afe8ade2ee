#pragma once

#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tf::app {

// Asks for files to put on a page: window-modal on the page's window, the
// event loop running meanwhile. Tests answer with their own.
class PageFileChooser {
public:
    virtual ~PageFileChooser() = default;

    // `done` gets the chosen files in the chooser's order, none when it was
    // cancelled; with `imagesOnly` only pictures are offered.
    virtual void choose(QWidget* window, bool imagesOnly, std::function<void(std::vector<QUrl>)> done) = 0;

    // The desktop's file dialog.
    static std::shared_ptr<PageFileChooser> desktop();
};

} // namespace tf::app
