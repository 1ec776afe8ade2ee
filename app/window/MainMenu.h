#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace tf::kit {
class ActionRouter;
}

namespace tf::app {

// The program's one menu model: the application menu and File, Edit,
// To-Do, View, Window and Help, shown in the menu bar of every main window.
// Items carry selectors and no targets; the router enables each by the key
// window's responder chain when its menu opens and before its shortcut
// fires. Built once per run and kept across sign-out and sign-in.
class MainMenu : public QObject {
    Q_OBJECT

public:
    struct Options {
        // "Check for Updates…" is offered only with an updater.
        bool updater = false;
        // The windows the Window menu lists when it opens; none: every
        // visible top-level window with a title.
        std::function<std::vector<QWidget*>()> openWindows;
    };

    MainMenu(kit::ActionRouter& router, Options options, QObject* parent = nullptr);
    ~MainMenu() override;

    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // The seven menus in bar order.
    const std::vector<QMenu*>& menus() const { return menus_; }
    QMenu* applicationMenu() const { return menus_.front(); }
    QMenu* windowsMenu() const { return windowsMenu_; }
    QMenu* helpMenu() const { return menus_.back(); }
    // Every routed item with `selector`, in menu order (the places share
    // one selector and differ by tag).
    std::vector<QAction*> items(const QString& selector) const;

    // Adds the bar's menus to `window`'s menu bar.
    void install(QMainWindow& window) const;

    // Fills the Window menu's list of open windows, as opening it does.
    void listWindows();

private:
    void build();
    QKeySequence claim(QKeySequence keys);
    QMenu* makeMenu();
    QMenu* addMenu(const char* title);
    std::vector<QWidget*> openWindows() const;

    kit::ActionRouter& router_;
    Options options_;
    std::vector<QMenu*> menus_;
    std::vector<std::unique_ptr<QMenu>> owned_;
    QMenu* windowsMenu_ = nullptr;
    std::vector<QPointer<QAction>> windowItems_;
    std::set<QKeySequence> claimed_;
};

// The whole bar, built in the tables' order.
std::unique_ptr<MainMenu> buildMainMenu(kit::ActionRouter& router, MainMenu::Options options);

} // namespace tf::app
