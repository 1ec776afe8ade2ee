/*
 * Lays out one comment as a face on the left with the text and a meta line stacked beside it, and
 * builds its menu. The height follows from the width: the text field measures itself, and both the
 * height asked for and the final placing use that measure. The menu serves right clicks on the
 * comment and is also merged by the text field into its own.
 */
#include "app/detail/thread/CommentView.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/MetaLineLabel.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/ReportMenuItem.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/views/people/AvatarView.h"
#include "kit/desktop/AppPasteboard.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

namespace tf::app::detail {

namespace {

// The text starts right of the face: 6 + 20 + 8.
constexpr int avatarLeft = 6;
constexpr int avatarSide = 20;
constexpr int textLeft = 34;

} // namespace

CommentView::CommentView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    text_ = new CommentTextField(model.prompter(), this);
    meta_ = new MetaLineLabel(this);
    avatar_ = new AvatarView(model, avatarSide, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CommentView::~CommentView() = default;

void CommentView::setMeta(const QString& line, std::optional<kit::TextRange> faint)
{
    meta_->setLine(line, faint);
    // Not yet given a size, it is placed by its first resize: placing it at
    // the default size would lay its text out for nothing.
    if (testAttribute(Qt::WA_Resized)) {
        place();
    }
    // The line's height is part of the comment's height, so the surrounding layout has to ask
    // again.
    updateGeometry();
}

int CommentView::heightForWidth(int width) const
{
    const int textWidth = qMax(width - textLeft, 0);
    return qMax(-1 + text_->heightForWidth(textWidth) + 2 + meta_->sizeHint().height(), avatarSide);
}

QSize CommentView::sizeHint() const
{
    // At the width the text is laid out at already: a hint must not lay it
    // out again.
    const int laid = text_->laidWidth();
    // A text laid out at 300 gives a hint 334 wide. Before any layout the own width is used, but
    // at least 240.
    const int width = laid > 0 ? laid + textLeft : qMax(this->width(), 240);
    return {width, heightForWidth(width)};
}

void CommentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CommentView::place()
{
    const int textWidth = qMax(width() - textLeft, 0);
    avatar_->setGeometry(avatarLeft, 0, avatarSide, avatarSide);
    // Measured at the very width it is then given, so the text field can answer from its kept
    // heights and need not lay out twice.
    const int textHeight = text_->heightForWidth(textWidth);
    text_->setGeometry(textLeft, -1, textWidth, textHeight);
    const QSize metaSize = meta_->sizeHint();
    meta_->setGeometry(textLeft, -1 + textHeight + 2, qMin(metaSize.width(), textWidth), metaSize.height());
}

// Copy Text must stay the first action: the text field skips index 0 when it adds these items to
// its own menu.
std::unique_ptr<QMenu> CommentView::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    // Taken when the menu is built, so copying works even if the comment changes or goes away
    // while the menu is open.
    const QString plain = text_->toPlainText();
    menu->addAction(new ClosureMenuItem(tr("Copy Text"),
        [plain] {
            kit::AppPasteboard& pasteboard = ProgramPasteboard::shared();
            pasteboard.clear();
            pasteboard.setText(plain);
        },
        menu.get()));
    // The menu can outlive the comment, so the actions check that it still exists and still has
    // its callback.
    QPointer<CommentView> self(this);
    if (edit_) {
        menu->addAction(new ClosureMenuItem(tr("Edit Comment…"),
            [self] {
                if (self && self->edit_) {
                    self->edit_();
                }
            },
            menu.get()));
    }
    if (delete_) {
        auto* remove = new ClosureMenuItem(tr("Delete Comment"),
            [self] {
                if (self && self->delete_) {
                    self->delete_();
                }
            },
            menu.get());
        tintAsDanger(remove, model_.palette());
        menu->addAction(remove);
    }
    // Without a report item no separator is added either.
    if (ClosureMenuItem* report = reportMenuItem(report_, model_, {}, menu.get())) {
        menu->addSeparator();
        menu->addAction(report);
    }
    return menu;
}

void CommentView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu().release();
    // popup returns at once, so the menu frees itself after hiding; deleteLater keeps it alive
    // until the chosen action has run.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace tf::app::detail
