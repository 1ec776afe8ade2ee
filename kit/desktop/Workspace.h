#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

namespace tf::kit {

// What the desktop does with addresses and files for the program: open an
// address in its handler, show a file in the file manager, and give a
// file's icon. Tests put a recording one in its place. Main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Hands the address to its handler; false when none took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows the file selected in the file manager; false when that failed.
    virtual bool revealFile(const QString& path) = 0;
    virtual QIcon fileIcon(const QString& path) const = 0;

    // The program's workspace: the desktop's unless one was set.
    static Workspace& shared();
    // Replaces it (null gives the desktop's back); the caller keeps it alive.
    static void setShared(Workspace* workspace);
};

// Through QDesktopServices, the file manager's D-Bus service and the icon
// theme. Nothing goes through a shell.
class DesktopWorkspace : public Workspace {
public:
    bool openUrl(const QUrl& url) override;
    bool revealFile(const QString& path) override;
    QIcon fileIcon(const QString& path) const override;
};

} // namespace tf::kit
