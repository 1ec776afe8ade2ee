#include "app/detail/thread/CommentTextField.h"

#include "app/detail/thread/CommentView.h"
#include "kit/desktop/OutsideLink.h"
#include "kit/desktop/Workspace.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>
#include <QtMath>

namespace tf::app::detail {

namespace {

// The width the latest comment text was laid out at. The comments of a
// thread share one width, so a new text starts there and, in the usual
// case, is laid out once, as it is set.
int& sharedWidth()
{
    static int width = 0;
    return width;
}

} // namespace

CommentTextField::CommentTextField(kit::Prompter* prompter, QWidget* parent)
    : QTextBrowser(parent), prompter_(prompter)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(sharedWidth());
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, &CommentTextField::followLink);
}

void CommentTextField::setBody(std::unique_ptr<QTextDocument> body)
{
    body->setDocumentMargin(0);
    // No page yet: taking the document in would lay it out once at its own
    // width and then again at ours.
    body->setPageSize(QSizeF(0, 0));
    body->setParent(this);
    // The text control deletes the document it made itself; an earlier body
    // is ours to delete.
    QTextDocument* const previous = document()->parent() == this ? document() : nullptr;
    setDocument(body.release());
    delete previous;
    heights_.clear();
    connect(document(), &QTextDocument::contentsChanged, this, [this] { heights_.clear(); });
    updateGeometry();
}

QStringList& CommentTextField::clickedLinks()
{
    static QStringList links;
    return links;
}

QString CommentTextField::linkText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

void CommentTextField::followLink(const QUrl& url)
{
    if (qEnvironmentVariableIsSet("TF_SNAPSHOT")) {
        clickedLinks().push_back(linkText(url));
        return;
    }
    if (prompter_) {
        kit::openOutsideLink(url, kit::Workspace::shared(), *prompter_, window());
    } else if (kit::opensWithoutAsking(url)) {
        kit::Workspace::shared().openUrl(url);
    }
}

int CommentTextField::heightForWidth(int width) const
{
    // Laying the text out is most of what a comment costs: the shown
    // document is measured itself, and a layout asks the same few widths
    // again and again (its hint's and the one it gives), so their heights
    // are kept. A width that is not given is undone before the text is next
    // drawn or hit.
    for (const auto& [measured, height] : heights_) {
        if (measured == width) {
            return height;
        }
    }
    const_cast<CommentTextField*>(this)->wrapAt(width);
    const int height = qCeil(document()->size().height());
    if (heights_.size() == 3) {
        heights_.erase(heights_.begin());
    }
    heights_.emplace_back(width, height);
    return height;
}

int CommentTextField::laidWidth() const
{
    return lineWrapColumnOrWidth();
}

void CommentTextField::wrapAt(int width)
{
    if (lineWrapColumnOrWidth() != width) {
        setLineWrapColumnOrWidth(width);
    }
    sharedWidth() = width;
}

void CommentTextField::fitToViewport()
{
    wrapAt(viewport()->width());
}

void CommentTextField::resizeEvent(QResizeEvent* event)
{
    // The base class would lay the text out again even at the width it was
    // just measured at.
    fitToViewport();
    event->accept();
}

void CommentTextField::mousePressEvent(QMouseEvent* event)
{
    fitToViewport();
    QTextBrowser::mousePressEvent(event);
}

QSize CommentTextField::sizeHint() const
{
    const int width = qMax(viewport()->width(), 1);
    return {width, heightForWidth(width)};
}

QSize CommentTextField::minimumSizeHint() const
{
    return {0, 0};
}

std::unique_ptr<QMenu> CommentTextField::menuAt(const QPoint& pos)
{
    fitToViewport();
    auto* comment = qobject_cast<CommentView*>(parentWidget());
    if (!comment) {
        return std::unique_ptr<QMenu>(createStandardContextMenu(pos));
    }
    std::unique_ptr<QMenu> own = comment->makeMenu();
    if (!textCursor().hasSelection()) {
        return own;
    }
    std::unique_ptr<QMenu> menu(createStandardContextMenu(pos));
    // The text's menu copies already: the comment's Copy Text would be a
    // second one.
    QList<QAction*> taken;
    const QList<QAction*> items = own->actions();
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (!items[i]->isSeparator()) {
            taken.push_back(items[i]);
        }
    }
    if (!taken.isEmpty()) {
        menu->addSeparator();
    }
    for (QAction* item : taken) {
        own->removeAction(item);
        item->setParent(menu.get());
        menu->addAction(item);
    }
    return menu;
}

void CommentTextField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuAt(event->pos()).release();
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(event->globalPos());
    event->accept();
}

void CommentTextField::paintEvent(QPaintEvent* event)
{
    // Drawn here rather than by the base class, whose selection recolours
    // every selected character; here a selection only lays its highlight
    // under the text.
    fitToViewport();
    QPainter painter(viewport());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = event->rect();
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        context.selections.push_back(selection);
    }
    painter.setClipRect(event->rect());
    document()->documentLayout()->draw(&painter, context);
}

void CommentTextField::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

} // namespace tf::app::detail
