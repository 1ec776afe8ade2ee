/*
 * Lists the items linked to one task, a row for each, with a mark, a title, sometimes a list name,
 * and an unlink button. refill reads the links from the store and rebuilds the rows only when
 * their signatures or the palette key have changed. It also notes the task's own list, which
 * openItem uses to decide whether to switch lists. Unlinking goes through the model and leaves the
 * rows alone until a later refill.
 */
#include "app/detail/related/RelatedView.h"

#include "app/detail/related/HoverSymbolButton.h"
#include "app/detail/related/LinkSymbol.h"
#include "app/detail/related/RelatedMark.h"
#include "app/detail/related/RelatedTitle.h"
#include "app/shell/AppModel.h"
#include "app/shell/Selection.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/CardView.h"
#include "core/present/ItemLinkStore.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/text/ElidedLabel.h"
#include "platform/error/TfError.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tf::app::detail {

namespace {

// An empty word for a missing item keeps its signature apart from that of a to-do.
QString kindWord(const std::optional<TaskRecord>& item)
{
    if (!item) {
        return {};
    }
    const auto kind = item->kindValue ? TaskRecord::kindFromRawValue(*item->kindValue) : std::nullopt;
    return TaskRecord::rawValue(kind.value_or(TaskRecord::Kind::todo));
}

QString listTitle(const ListRecord& list)
{
    return list.isInbox ? QObject::tr("Inbox") : list.title;
}

kit::ElidedLabel* label(const QString& text, const QColor& color, const QFont& font, QWidget* parent)
{
    auto* shown = new kit::ElidedLabel(parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setText(text);
    shown->setFont(font);
    // Changes only the text colour in a copy of the label's palette, so its other colours stay.
    QPalette ink = shown->palette();
    ink.setColor(QPalette::WindowText, color);
    shown->setPalette(ink);
    return shown;
}

} // namespace

RelatedView::RelatedView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    hide();
}

// Joins the values a row is built from. Anything new that a row shows must be added here, or
// refill will miss a change to it.
QString RelatedView::signature(const RelatedItem& item)
{
    const auto word = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringList{item.link.id, RelatedItem::rawValue(item.state), item.title(), kindWord(item.item),
        word(item.item && item.item->completed), item.list ? listTitle(*item.list) : QString(), word(item.isFrom)}
        .join(QLatin1Char(':'));
}

void RelatedView::refill(const QString& taskID, const Palette& palette)
{
    std::vector<RelatedItem> items;
    try {
        items = present::relatedItems(model_.store(), taskID);
    } catch (const TfError&) {
        // A failed read counts as having no links, which hides the view.
        items.clear();
    }
    // Done before the early return below, so the list is current even when the rows stay as they
    // are.
    openListID_.reset();
    try {
        if (const auto task = model_.store().fetch<TaskRecord>(taskID)) {
            openListID_ = task->listID;
        }
    } catch (const TfError&) {
        openListID_.reset();
    }
    QStringList keys;
    for (const RelatedItem& item : items) {
        keys.push_back(signature(item));
    }
    // The rows take their colours and fonts from the palette when built, so a new palette must
    // rebuild them too.
    keys.push_back(palette.drawnKey());
    setVisible(!items.empty());
    if (keys == shown_) {
        return;
    }
    shown_ = keys;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    // It returns null once the layout is empty.
    while (QLayoutItem* old = layout_->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const RelatedItem& item : items) {
        layout_->addWidget(makeRow(item, palette, taskID));
    }
}

QList<QWidget*> RelatedView::rows() const
{
    QList<QWidget*> out;
    for (int i = 0; i < layout_->count(); ++i) {
        out.push_back(layout_->itemAt(i)->widget());
    }
    return out;
}

QWidget* RelatedView::makeRow(const RelatedItem& item, const Palette& palette, const QString& taskID)
{
    auto* row = new CardView(this);
    row->setFill(themeColor(palette.colors.bgBase));
    row->setBorder(Qt::transparent);
    row->setRadius(10);
    row->setFixedHeight(38);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(7, 0, 6, 0);
    line->setSpacing(8);

    auto* mark = new RelatedMark(row);
    mark->setObjectName(QStringLiteral("mark"));
    line->addWidget(mark);
    // Titles line up 13 right of the mark.
    line->addSpacing(13 - line->spacing());
    if (!item.item) {
        mark->configureUnseen(palette);
        auto* title = label(item.title(), themeColor(palette.colors.fgSecondary), palette.font(14, QFont::Normal), row);
        title->setObjectName(QStringLiteral("title"));
        line->addWidget(title, 1);
    } else {
        // The tile may report a loaded picture after this view is gone, and the guarded pointer
        // turns that call into nothing.
        QPointer<RelatedView> self(this);
        mark->configure(*item.item, palette, model_, [self, taskID, palette] {
            if (self) {
                // A loaded picture does not change the signature, so refill would return early.
                // The new keys hold at least the palette key and so never equal the cleared list.
                self->shown_.clear();
                self->refill(taskID, palette);
            }
        });
        const QString text = item.isFrom ? tr("Linked from %1").arg(item.item->title) : item.item->title;
        auto* title = new RelatedTitle(text, row);
        title->setObjectName(QStringLiteral("title"));
        title->setFont(palette.font(14, QFont::Normal));
        title->setInk(themeColor(palette.colors.fgPrimary));
        // The ids are copied for the click handlers, because item belongs to a vector that ends
        // with refill.
        const QString itemID = item.item->id;
        connect(title, &QAbstractButton::clicked, this, [this, itemID] { openItem(itemID); });
        line->addWidget(title, 1);
        if (item.list) {
            const QString list = item.isFrom ? tr("in %1").arg(listTitle(*item.list)) : listTitle(*item.list);
            auto* where = label(list, themeColor(palette.colors.fgSecondary), palette.font(12, QFont::Normal), row);
            where->setObjectName(QStringLiteral("list"));
            // The list gives way before the title.
            where->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            line->addWidget(where, 0);
        }
    }
    line->addStretch(0);

    auto* unlinkButton = new HoverSymbolButton(row);
    unlinkButton->setObjectName(QStringLiteral("unlink"));
    unlinkButton->setFixedSize(26, 26);
    const QString description = tr("Unlink %1").arg(item.title());
    unlinkButton->setRest(linkSymbolImage(themeColor(palette.colors.detailActions), false, description));
    unlinkButton->setHover(linkSymbolImage(themeColor(palette.colors.fgDanger), true, description));
    QColor circle = themeColor(palette.colors.bgRaised);
    // Scales the colour's own opacity: 1.0 becomes 0.6 and 0.5 becomes 0.3.
    circle.setAlphaF(circle.alphaF() * 0.6);
    unlinkButton->setCircle(circle);
    unlinkButton->setToolTip(tr("Unlink"));
    unlinkButton->setAccessibleName(description);
    // Only links made from this to-do can be removed here.
    unlinkButton->setVisible(!item.isFrom);
    const QString linkID = item.link.id;
    connect(unlinkButton, &QAbstractButton::clicked, this, [this, linkID] { unlink(linkID); });
    // The layout gives a hidden button no room, so rows linked from elsewhere have more width for
    // their text.
    line->addWidget(unlinkButton);
    return row;
}

void RelatedView::openItem(const QString& itemID)
{
    std::optional<TaskRecord> item;
    try {
        // The item is read again at the click, as it may have moved to another list since the row
        // was drawn.
        item = model_.store().fetch<TaskRecord>(itemID);
    } catch (const TfError&) {
        item.reset();
    }
    // The list is switched first and the item selected in it afterwards. If the item could not be
    // read, the list stays and only the task selection is set.
    if (item && openListID_ != item->listID) {
        model_.setSelection(Selection::list(item->listID));
    }
    model_.setSelectedTaskIDs({itemID});
}

void RelatedView::unlink(const QString& linkID)
{
    model_.perform([linkID](SyncEngine& engine) -> QCoro::Task<void> {
        engine.itemLinks().unlink(linkID);
        co_return;
    });
}

} // namespace tf::app::detail
