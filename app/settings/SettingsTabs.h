#pragma once

#include <QSize>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

namespace tf::app {

// The settings window: a bar of tab buttons (symbol over title) over the
// selected tab's pane, titled "Settings", closable and of a fixed size. The
// window follows the selected pane's preferred size, growing or shrinking
// downwards from a top edge that stays where it was.
class SettingsTabs : public QWidget {
    Q_OBJECT

public:
    // Tabs narrower than this still get a window this wide.
    static constexpr int minimumWidth = 420;

    explicit SettingsTabs(QWidget* parent = nullptr);

    // Appends a tab whose pane the window takes; `preferred` is the size
    // the pane wants to be shown at.
    void addTab(const QString& title, const QString& symbol, QWidget* pane, QSize preferred);
    int count() const { return int(tabs_.size()); }
    QWidget* pane(int index) const { return tabs_[index].pane; }
    QAbstractButton* tabButton(int index) const { return tabs_[index].button; }
    QString title(int index) const;
    QSize preferredSize(int index) const { return tabs_[index].preferred; }
    void setPreferredSize(int index, QSize preferred) { tabs_[index].preferred = preferred; }

    int selectedIndex() const { return selected_; }
    // An index outside the tabs changes nothing.
    void setSelectedIndex(int index);
    QWidget* selectedPane() const;

    // What the window last fitted itself to.
    QSize preferredContentSize() const { return preferredContentSize_; }
    // The height of the room the pane shows in, below the tab bar.
    int contentHeight() const;
    // Sizes the window to the selected pane, at most once more than
    // needed: a change of a pixel or less leaves it.
    void fitWindowToSelectedTab();

signals:
    void tabSelected(int index);
    // The window became the active one.
    void activated();
    // Light or dark changed: drawn symbols take the new text colour.
    void paletteChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Tab {
        QWidget* pane = nullptr;
        QAbstractButton* button = nullptr;
        QSize preferred;
        QString symbol;
    };
    int chromeHeight() const;
    // The symbols in the text's colour, light or dark.
    void tintSymbols();

    QWidget* bar_;
    QButtonGroup* buttons_;
    QStackedWidget* stack_;
    std::vector<Tab> tabs_;
    int selected_ = -1;
    QSize preferredContentSize_;
};

} // namespace tf::app
