/*
 * Builds the invite link controls once and afterwards only redraws them from SharingState. A
 * user's choice goes to the state, and the state's signals then bring the matching draw method
 * back, so the widgets hold no truth of their own. The build methods set the widget pointers that
 * the draw methods use, so all of them have to run before the first draw.
 */
#include "app/sharing/InviteLinkSection.h"

#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/EllipsisButton.h"
#include "app/sharing/SharingState.h"
#include "app/sharing/SheetLabels.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tf::app {

namespace {

// A labelled row of the grouped form: the title left, the control right.
QWidget* formRow(const QString& title, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(plainLabel(title, row));
    line->addStretch();
    // The combo boxes are made without a parent and get their owner here.
    control->setParent(row);
    line->addWidget(control);
    return row;
}

} // namespace

InviteLinkSection::InviteLinkSection(SharingState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildHeader());
    column->addWidget(buildWhoCanJoin());
    column->addWidget(buildRoleRow());
    column->addWidget(buildLinkRow());
    problem_ = plainLabel(QString(), this);
    problem_->setWordWrap(true);
    tint(problem_, QPalette::WindowText, QColor(0xd7, 0x26, 0x1e));
    column->addWidget(problem_);

    connect(&state_, &SharingState::linkChanged, this, &InviteLinkSection::drawLink);
    connect(&state_, &SharingState::linkBusyChanged, this, &InviteLinkSection::drawLink);
    connect(&state_, &SharingState::copiedChanged, this, &InviteLinkSection::drawCopied);
    connect(&state_, &SharingState::linkProblemChanged, this, &InviteLinkSection::drawProblem);
    // The signals report only later changes, so the first drawing is done by hand.
    drawLink();
    drawCopied();
    drawProblem();
}

QWidget* InviteLinkSection::buildHeader()
{
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    QLabel* title = plainLabel(tr("Link"), header);
    title->setFont(kit::SystemFonts::plain(11, QFont::DemiBold));
    tint(title, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    line->addWidget(title);
    busy_ = new QProgressBar(header);
    // A range from 0 to 0 makes the bar run without showing an amount.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(28, 6);
    line->addWidget(busy_);
    line->addStretch();
    return header;
}

QWidget* InviteLinkSection::buildWhoCanJoin()
{
    whoCanJoin_ = new QComboBox;
    whoCanJoin_->addItem(tr("People You Invite"), false);
    whoCanJoin_->addItem(tr("Anyone with the Link"), true);
    // `activated` comes only from the user, not from setCurrentIndex, so drawLink can set the
    // choice without sending it back to the state.
    connect(whoCanJoin_, &QComboBox::activated, this, &InviteLinkSection::chooseWhoCanJoin);
    return formRow(tr("Who Can Join"), whoCanJoin_, this);
}

QWidget* InviteLinkSection::buildRoleRow()
{
    role_ = new QComboBox;
    connect(role_, &QComboBox::activated, this, &InviteLinkSection::chooseRole);
    roleRow_ = formRow(tr("People Who Join Can"), role_, this);
    return roleRow_;
}

QWidget* InviteLinkSection::buildLinkRow()
{
    linkRow_ = new QWidget(this);
    auto* line = new QHBoxLayout(linkRow_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    address_ = plainLabel(QString(), linkRow_);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With its width hint ignored, a long address cannot widen the sheet; the label takes the
    // space the buttons leave.
    address_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tint(address_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    line->addWidget(address_, 1);
    line->addSpacing(8);
    copy_ = new QPushButton(linkRow_);
    connect(copy_, &QPushButton::clicked, &state_, &SharingState::copyLink);
    line->addWidget(copy_);
    auto* menu = new QMenu(linkRow_);
    // Only asks for confirmation; nothing is reset by choosing the item.
    menu->addAction(new ClosureMenuItem(tr("Reset Link\u2026"),
        [this] { state_.setConfirming(SharingState::Confirmation::resetLink()); }, menu));
    more_ = new EllipsisButton(menu, tr("More"), linkRow_);
    line->addWidget(more_);
    return linkRow_;
}

QString InviteLinkSection::shownAddress(const QString& url)
{
    return QString(url).remove(QStringLiteral("https://"));
}

// A role outside the usual ones is added so that the picker can show the link as it is, and
// drawLink always finds an index for it.
QStringList InviteLinkSection::roleChoices(const QString& linkRole)
{
    QStringList roles = SharingSheet::linkRoles();
    if (!roles.contains(linkRole)) {
        roles << linkRole;
    }
    return roles;
}

// The link has three states: not loaded (no outer value), loaded without a link, and loaded with
// one. The rows for role and address show only in the last.
void InviteLinkSection::drawLink()
{
    const bool loading = !state_.link().has_value();
    const bool busy = state_.linkBusy();
    busy_->setVisible(loading || busy);
    whoCanJoin_->setCurrentIndex(state_.hasLink() ? 1 : 0);
    whoCanJoin_->setEnabled(!loading && !busy);
    roleRow_->setVisible(state_.hasLink());
    linkRow_->setVisible(state_.hasLink());
    // Nothing below may run without a link, as the double dereference needs both levels filled.
    // The hidden rows keep their old contents until a link comes back.
    if (!state_.hasLink()) {
        return;
    }
    const InviteLink& link = **state_.link();
    const QStringList roles = roleChoices(link.role);
    // Filled afresh each time, because an unusual role from an earlier link must not stay among
    // the choices.
    role_->clear();
    for (const QString& role : roles) {
        role_->addItem(SharingSheet::verb(role), role);
    }
    role_->setCurrentIndex(static_cast<int>(roles.indexOf(link.role)));
    role_->setEnabled(!busy);
    const QString address = shownAddress(link.url);
    // Shortened in the middle to 230 pixels, so the host and the end of the address both stay
    // readable. The label holds the shortened text; the copy button goes through the state
    // instead.
    address_->setText(address_->fontMetrics().elidedText(address, Qt::ElideMiddle, 230));
    more_->setEnabled(!busy);
}

void InviteLinkSection::drawCopied()
{
    copy_->setText(state_.copied() ? tr("Copied") : tr("Copy Link"));
}

void InviteLinkSection::drawProblem()
{
    problem_->setVisible(state_.linkProblem().has_value());
    problem_->setText(state_.linkProblem().value_or(QString()));
}

// `activated` also fires when the current entry is picked again. Choosing "Anyone with the Link"
// while a link exists compares true with true and sends nothing.
void InviteLinkSection::chooseWhoCanJoin(int index)
{
    const bool anyone = whoCanJoin_->itemData(index).toBool();
    if (anyone != state_.hasLink()) {
        state_.setLinkEnabled(anyone);
    }
}

void InviteLinkSection::chooseRole(int index)
{
    const QString role = role_->itemData(index).toString();
    // hasLink() is tested first because the dereference after it needs a link; picking the link's
    // present role sends nothing.
    if (state_.hasLink() && role != (*state_.link())->role) {
        state_.changeLinkRole(role);
    }
}

} // namespace tf::app
