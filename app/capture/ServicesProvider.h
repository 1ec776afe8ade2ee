#pragma once

#include <QString>

#include <functional>
#include <optional>

class QMimeData;

namespace tf::kit {
class Prompter;
}

namespace tf::app {

class AppModel;
class CaptureSystem;

// The two ways other programs hand the program something to keep: selected
// text or a web address as a to-do of the Inbox, and a capture of what the
// front program shows. Each answers none, or the sentence that tells the
// caller why nothing happened.
class ServicesProvider {
public:
    struct Setup {
        // The signed-in user's model; none before sign-in.
        std::function<AppModel*()> model;
        CaptureSystem* capture = nullptr;
    };

    explicit ServicesProvider(Setup setup);

    std::optional<QString> addFromPasteboard(const QMimeData& pasteboard);
    std::optional<QString> captureFromFrontmost();

    static QString nothingToAdd();
    static QString signInFirst();

private:
    Setup setup_;
};

} // namespace tf::app
