/*
 * Lays out one row of a sharing sheet and fills its labels and options menu from a single row
 * value. The constructor builds the widgets once and ends in draw(); later values come in through
 * show(), which calls draw() again. draw() also refills the menu, so texts, visibility and entries
 * all follow row_. Choosing an entry only calls a function in actions_: row_ keeps its old role
 * until show() brings a new value.
 */
#include "app/sharing/PersonRow.h"

#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/EllipsisButton.h"
#include "app/sharing/SharingAvatar.h"
#include "app/sharing/SheetLabels.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace tf::app {

// Members are initialised in the order the class declares them, so menu_ has to stay declared
// before options_, which is built from it.
PersonRow::PersonRow(AppModel& model, SharingSheet::Row row, Actions actions, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), actions_(std::move(actions)), avatar_(new SharingAvatar(model, 26, this)),
      name_(plainLabel(QString(), this)), detail_(plainLabel(QString(), this)), you_(plainLabel(QString(), this)), menu_(new QMenu(this)),
      options_(new EllipsisButton(menu_, QString(), this))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(10);
    line->addWidget(avatar_);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(6);
    // The name keeps its width; the detail is cut first.
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    texts->addWidget(name_, 0, Qt::AlignBaseline);
    detail_->setFont(kit::SystemFonts::plain(10, QFont::Normal));
    // Ignored takes the text's width out of the layout's sums; with its stretch of 1 the label
    // gets whatever is left, down to nothing.
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detail_->setMinimumWidth(0);
    tint(detail_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    texts->addWidget(detail_, 1, Qt::AlignBaseline);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    you_->setText(tr("You"));
    tint(you_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    line->addWidget(you_);
    line->addWidget(options_);
    draw();
}

void PersonRow::show(const SharingSheet::Row& row)
{
    if (row == row_) {
        return;
    }
    row_ = row;
    draw();
}

bool PersonRow::offersMenu() const
{
    return row_.hasMenu() || (!row_.isMe && actions_.report);
}

QString PersonRow::removeTitle(const SharingSheet::Row& row)
{
    if (row.isPending) {
        return tr("Cancel Invitation\u2026");
    }
    // Empty parts are skipped, so " Ann  Lee" gives "Ann". A name that is empty or all spaces
    // leaves no words, and front() must not be called then.
    const QStringList words = row.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? row.name : words.front();
    return tr("Remove ") + first + QStringLiteral("\u2026");
}

void PersonRow::draw()
{
    avatar_->show(row_.userID, std::nullopt);
    name_->setText(row_.name);
    detail_->setText(row_.detail);
    you_->setVisible(row_.isMe);
    options_->setVisible(offersMenu());
    options_->setAccessibleName(tr("Options for ") + row_.name);
    fillMenu();
}

void PersonRow::fillMenu()
{
    // clear() deletes the menu's own actions but not the groups, which are plain children of the
    // menu and would pile up with each redraw.
    qDeleteAll(menu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    menu_->clear();
    if (!row_.roles.isEmpty()) {
        auto* group = new QActionGroup(menu_);
        for (const QString& role : std::as_const(row_.roles)) {
            // The role is captured by value because the entry outlives this loop's reference into
            // row_.
            auto* choice = new ClosureMenuItem(SharingSheet::menuTitle(role), [this, role] {
                if (actions_.setRole) {
                    actions_.setRole(role);
                }
            }, menu_);
            choice->setCheckable(true);
            choice->setChecked(role == row_.role);
            group->addAction(choice);
            menu_->addAction(choice);
        }
    }
    if (row_.removable) {
        menu_->addSeparator();
        menu_->addAction(new ClosureMenuItem(removeTitle(row_), [this] {
            if (actions_.remove) {
                actions_.remove();
            }
        }, menu_));
    }
    // The same condition as in offersMenu(), so the button is shown whenever this item exists.
    if (!row_.isMe && actions_.report) {
        menu_->addSeparator();
        menu_->addAction(new ClosureMenuItem(tr("Report or Block\u2026"), actions_.report, menu_));
    }
}

} // namespace tf::app
