/*
 * Shows one comment's rich text as a selectable, link-aware field that asks its layout for the
 * height its text needs and has no scroll bars. setBody installs a document and drops the
 * measuring copy, so the next heightForWidth works from the new text. Link clicks reach
 * followLink, which records, asks or opens depending on the environment and the prompter. Painting
 * goes straight to the document's layout, and the context menu merges the text's menu with that of
 * a parent CommentView.
 */
#include "app/detail/CommentTextField.h"

#include "app/detail/CommentView.h"
#include "kit/desktop/OutsideLink.h"
#include "kit/desktop/Workspace.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>
#include <QtMath>

namespace tf::app::detail {

CommentTextField::CommentTextField(kit::Prompter* prompter, QWidget* parent)
    : QTextBrowser(parent), prompter_(prompter)
{
    // QTextBrowser would otherwise load a clicked link in place of the comment. With this off a
    // click only emits anchorClicked, which followLink handles.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Ignored lets the layout choose the width whatever sizeHint says; height-for-width then makes
    // it ask heightForWidth for the matching height.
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
    // The text control deletes the document it made itself.
    body->setDocumentMargin(0);
    // The field becomes the Qt parent and deletes the document with itself, so the unique_ptr can
    // let go on the next line.
    body->setParent(this);
    setDocument(body.release());
    // The copy still holds the previous text; kept, it would go on giving the old body's height.
    measure_.reset();
    updateGeometry();
}

QStringList& CommentTextField::clickedLinks()
{
    // One list for the whole process, shared by all fields and handed out by reference, so a
    // caller can read or empty it.
    static QStringList links;
    return links;
}

QString CommentTextField::linkText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

void CommentTextField::followLink(const QUrl& url)
{
    // Being set is enough, even to an empty value; the click is then recorded and nothing opens.
    if (qEnvironmentVariableIsSet("TF_SNAPSHOT")) {
        clickedLinks().push_back(linkText(url));
        return;
    }
    // Without a prompter a link opens only if opensWithoutAsking accepts it; a click on another
    // link does nothing.
    if (prompter_) {
        kit::openOutsideLink(url, kit::Workspace::shared(), *prompter_, window());
    } else if (kit::opensWithoutAsking(url)) {
        kit::Workspace::shared().openUrl(url);
    }
}

int CommentTextField::heightForWidth(int width) const
{
    // The shown document follows the viewport's width (the text edit sets
    // it back on every change), so other widths are measured on a copy.
    if (!measure_) {
        measure_.reset(document()->clone());
    }
    if (measure_->textWidth() != width) {
        measure_->setTextWidth(width);
    }
    // Rounded up so a fractional height does not cut the last line: 30.2 gives 31.
    return qCeil(measure_->size().height());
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
    // Starts at 1 to leave out the comment's Copy Text, so makeMenu has to keep that action first.
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (!items[i]->isSeparator()) {
            taken.push_back(items[i]);
        }
    }
    if (!taken.isEmpty()) {
        menu->addSeparator();
    }
    for (QAction* item : taken) {
        // The merged menu must own these actions: own is destroyed on return and takes the actions
        // that are still its children with it.
        own->removeAction(item);
        item->setParent(menu.get());
        menu->addAction(item);
    }
    return menu;
}

void CommentTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once, so the menu has to outlive this call. It deletes itself after hiding,
    // and later rather than directly because a chosen action is triggered after aboutToHide.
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
    // Ignoring the event passes it to the parent, so a scroll area around the field can scroll.
    event->ignore();
}

} // namespace tf::app::detail
