#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tf {

// Opens the desktop's own notification settings by starting the first of a
// fixed list of settings programs that is installed. Programs get argument
// lists, never a shell line.
class SystemSettingsOpener {
public:
    struct Program {
        QString name;
        QStringList arguments;
    };
    // The path of an installed program, empty when there is none.
    using Finder = std::function<QString(const QString& name)>;
    // Starts it detached; true when it started.
    using Starter = std::function<bool(const QString& path, const QStringList& arguments)>;

    // GNOME, Plasma 6 and 5, Xfce, Cinnamon, MATE, in that order.
    static std::vector<Program> notificationSettings();

    SystemSettingsOpener();
    SystemSettingsOpener(std::vector<Program> programs, Finder find, Starter start);

    // Whether any of the programs is installed: callers hide their button
    // when none is.
    bool canOpen() const;
    // Tries the installed programs in order; true when one started.
    bool open() const;

private:
    std::vector<Program> programs_;
    Finder find_;
    Starter start_;
};

} // namespace tf
