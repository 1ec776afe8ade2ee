#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace tf::app {

// A small window of hints in two columns: the keyboard shortcuts, or what
// the add field understands. One window per kind is open at a time; asking
// again brings it forward, and after it closed a new one is made. The
// window is titled and closable, floats over nothing and is sized to its
// rows. Main thread only.
class HelpPanel : public QObject {
    Q_OBJECT

public:
    enum class Kind { shortcuts, quickAdd };
    using Rows = std::vector<std::pair<QString, QString>>;

    static void show(Kind kind);
    // The open panels, oldest first.
    static const std::vector<HelpPanel*>& openPanels();

    // The keys (as designed, "⌘N") and what they do; the shared shortcut
    // table first.
    static const Rows& shortcutRows();
    static const Rows& quickAddRows();

    Kind kind() const { return kind_; }
    QWidget* window() const { return window_; }

private:
    explicit HelpPanel(Kind kind);
    ~HelpPanel() override;
    void build(const Rows& rows);
    static void removeClosed(HelpPanel* panel);

    Kind kind_;
    QPointer<QWidget> window_;
};

} // namespace tf::app
