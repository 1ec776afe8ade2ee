#pragma once

#include <QAction>

#include <functional>

namespace tf::app {

// A menu item that runs a stored closure when chosen, kept for the item's
// lifetime. Titles come from data (people's names, list titles), so "&"
// shows as itself, never as a mnemonic; `plainTitle` is what the automation
// mode finds the item by. It has no shortcut.
class ClosureMenuItem : public QAction {
    Q_OBJECT

public:
    ClosureMenuItem(const QString& title, std::function<void()> run, QObject* parent = nullptr);

    // The title as given, unescaped.
    QString plainTitle() const;

    // Runs the closure (main thread); choosing the item does the same.
    void fire();

private:
    std::function<void()> run_;
};

} // namespace tf::app
