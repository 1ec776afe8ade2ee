#pragma once

// Test code only: the page's file chooser, answered when the test says.

#include "app/page/PageFileChooser.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tf::testing {

class ScriptedPageFileChooser : public app::PageFileChooser {
public:
    struct Asked {
        QPointer<QWidget> window;
        bool imagesOnly = false;
    };
    std::vector<Asked> asked;

    void choose(QWidget* window, bool imagesOnly, std::function<void(std::vector<QUrl>)> done) override
    {
        asked.push_back({window, imagesOnly});
        waiting_ = std::move(done);
    }

    bool waits() const { return static_cast<bool>(waiting_); }
    // Answers the chooser that waits: the files, or none for Cancel.
    void answer(const std::vector<QUrl>& files)
    {
        auto done = std::move(waiting_);
        waiting_ = nullptr;
        done(files);
    }

private:
    std::function<void(std::vector<QUrl>)> waiting_;
};

} // namespace tf::testing
