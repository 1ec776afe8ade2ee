#pragma once

#include "core/pages/PageMark.h"
#include "kit/text/TextRange.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QToolButton;
class QWidget;

namespace tf::app {

class PageEditor;
class PageFormatPanel;
class PageTextView;

// The small bar over the page's selection: bold, italic and underline
// toggles and a "Style" menu of the six line styles. Its panel is a child
// of the page's window laid over it (a desktop under Wayland places no free
// windows), it never takes the keyboard from the page, stands 6 pixels
// above the first selected line (below it near the window's top), keeps 8
// pixels inside the window's sides and follows the detail pane's
// scrolling. Main thread only.
class PageFormatBar : public QObject {
    Q_OBJECT

public:
    explicit PageFormatBar(PageEditor& editor);
    ~PageFormatBar() override;

    // Shows, moves and refreshes the bar for the page's selection, or
    // hides it.
    void update();
    void hide();
    bool isShown() const { return shown_; }

    // For the automation mode: a click on the mark's button (the code mark
    // has none and does nothing), a style by its menu title, and the names
    // of the marks whose buttons are on, in bar order.
    void pressMark(PageMark::Name mark);
    void chooseStyle(const QString& title);
    QStringList markStates() const;

    // The panel, once made; its frame is the drawn panel's, the shadow
    // around it included.
    QWidget* panel() const;
    // The drawn panel in its window's coordinates.
    QRectF panelRect() const;
    // The style menu while it is open.
    QMenu* styleMenu() const { return styleMenu_; }

    static constexpr double gap = 6;
    static constexpr double sideInset = 8;

protected:
    // A resized window or page moves the shown bar with its line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<kit::TextRange> selectionTarget() const;
    void makePanel(QWidget& window);
    QToolButton* makeButton(const QString& title, const QString& label);
    void refreshStates(kit::TextRange selection);
    QRectF firstLineRect(const PageTextView& view, kit::TextRange selection) const;
    void place(const QRectF& line, const QWidget& window);
    void watchScrolling();
    void markClicked(std::size_t tag);
    void styleClicked();

    QPointer<PageEditor> editor_;
    bool shown_ = false;
    std::vector<std::pair<PageMark::Name, QToolButton*>> markButtons_;
    QToolButton* styleButton_ = nullptr;
    bool watching_ = false;
    QPointer<PageFormatPanel> panel_;
    QPointer<QMenu> styleMenu_;
};

} // namespace tf::app
