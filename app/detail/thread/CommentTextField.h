#pragma once

#include <QStringList>
#include <QTextDocument>
#include <QTextBrowser>

#include <memory>
#include <utility>
#include <vector>

class QMenu;

namespace tf::kit {
class Prompter;
}

namespace tf::app::detail {

// A comment's text: selectable, frameless, as tall as its text at its width,
// with live links. A link click never reaches Qt's own opener: web and mail
// addresses open through the workspace, other schemes only after asking,
// and in the automation mode the link is recorded and nothing opens.
// Selected text keeps its colours (links stay in their colour). Wheel turns
// go to the pane that scrolls it.
class CommentTextField : public QTextBrowser {
    Q_OBJECT

public:
    // `prompter` asks before an unusual link opens; without one such links
    // stay shut.
    explicit CommentTextField(kit::Prompter* prompter, QWidget* parent = nullptr);

    // Shows the styled text, which the field then owns.
    void setBody(std::unique_ptr<QTextDocument> body);

    // The texts of links clicked in the automation mode, for the life of the
    // process.
    static QStringList& clickedLinks();

    // What a right click at `pos` (viewport coordinates) shows, owned by the
    // caller: with text selected, the text's own menu followed by the
    // comment's items; else the comment's menu.
    std::unique_ptr<QMenu> menuAt(const QPoint& pos);

    // A link's text as recorded: the whole address.
    static QString linkText(const QUrl& url);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The width the text is laid out at now.
    int laidWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void followLink(const QUrl& url);
    void wrapAt(int width);
    // Lays the text out at the shown width again after a measure at another.
    void fitToViewport();

    kit::Prompter* prompter_;
    // The text's height at the widths measured last.
    mutable std::vector<std::pair<int, int>> heights_;
};

} // namespace tf::app::detail
