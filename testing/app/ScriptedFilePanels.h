#pragma once

// Test code only: file panels answered by the test, which keep what each
// was asked.

#include "app/shell/FilePanels.h"

#include <optional>

namespace tf::testing {

class ScriptedFilePanels : public app::FilePanels {
public:
    // What the save panel answers; none: cancelled.
    std::optional<QString> save;
    // What the open panel answers; empty: cancelled.
    QStringList open;
    QStringList proposedNames;
    QStringList extensions;
    std::optional<bool> several;

    ScriptedFilePanels() { app::FilePanels::setShared(this); }
    ~ScriptedFilePanels() override { app::FilePanels::setShared(nullptr); }
    ScriptedFilePanels(const ScriptedFilePanels&) = delete;
    ScriptedFilePanels& operator=(const ScriptedFilePanels&) = delete;

    std::optional<QString> saveFile(QWidget*, const QString& name, const QStringList& offered) override
    {
        proposedNames.append(name);
        extensions = offered;
        return save;
    }
    QStringList openFiles(QWidget*, const QStringList& offered, bool many) override
    {
        extensions = offered;
        several = many;
        return open;
    }
};

} // namespace tf::testing
