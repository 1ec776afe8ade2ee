#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tf::widget {

// Where a widget's click goes: a link to the desktop's opener, which hands
// "tallyforge:" addresses to the main program; no link starts the main
// program as it is. Tests record instead.
class WidgetOpener {
public:
    virtual ~WidgetOpener() = default;
    virtual void open(const std::optional<QUrl>& link) = 0;
};

// Through kit::Workspace, and the main program beside this one (else the
// one on the path), started with no arguments and no shell.
class DesktopWidgetOpener final : public WidgetOpener {
public:
    void open(const std::optional<QUrl>& link) override;
    static QString mainProgram();
};

} // namespace tf::widget
