#pragma once

// Test code only: a desktop whose front program, selection and script
// answers the test sets, recording every script it was asked to run.

#include "app/capture/CaptureSystem.h"

#include <QHash>
#include <QStringList>

namespace tf::testing {

class FakeCaptureSystem : public app::CaptureSystem {
public:
    std::optional<app::RunningApplication> front;
    std::optional<QString> own = QStringLiteral("tallyforge");
    std::vector<app::RunningApplication> running;
    bool isTrusted = true;
    std::optional<QString> selection;
    // The answer of every script whose text contains the key.
    QHash<QString, std::optional<QString>> answers;
    QStringList scripts;

    std::optional<app::RunningApplication> frontmostApplication() override { return front; }
    std::optional<QString> ownBundleID() override { return own; }
    std::vector<app::RunningApplication> runningApplications(const QString& bundleID) override
    {
        std::vector<app::RunningApplication> found;
        for (const app::RunningApplication& application : running) {
            if (application.bundleID == bundleID)
                found.push_back(application);
        }
        return found;
    }
    bool trusted() override { return isTrusted; }
    std::optional<QString> selectedText(const app::RunningApplication&) override { return selection; }
    std::optional<QString> runScript(const QString& source) override
    {
        scripts << source;
        for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
            if (source.contains(it.key()))
                return it.value();
        }
        return std::nullopt;
    }

    static app::RunningApplication application(const QString& bundleID, const QString& name = {})
    {
        app::RunningApplication a;
        a.bundleID = bundleID;
        a.processID = 4242;
        if (!name.isEmpty())
            a.localizedName = name;
        return a;
    }
};

} // namespace tf::testing
