/*
 * Shows an invitation as two centred lines of text above three buttons, each of which passes a
 * fixed action name to the one callback given at construction. configure() turns the invitation
 * into wording, fonts and colours and then calls the resize handler, which works out the whole
 * column from the current size hints. The card keeps no copy of the invitation, so the receiver of
 * an action must know which one is meant.
 */
#include "app/tasks/cells/InvitationCard.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace tf::app {

InvitationCard::InvitationCard(std::function<void(const QString&)> send, QWidget* parent)
    : QWidget(parent),
      who_(new QLabel(this)),
      role_(new QLabel(this)),
      decline_(new QPushButton(tr("Decline"), this)),
      accept_(new QPushButton(tr("Accept"), this)),
      report_(new QPushButton(tr("Report or Block\u2026"), this))
{
    who_->setTextFormat(Qt::PlainText);
    who_->setWordWrap(true);
    who_->setAlignment(Qt::AlignCenter);
    role_->setTextFormat(Qt::PlainText);
    role_->setAlignment(Qt::AlignCenter);
    // Return accepts from anywhere in the window while the card shows; the
    // shortcut clicks at once, where a button's own would animate first.
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
    // Going through click() makes the key take the same path as the mouse, so the action is sent
    // from one place.
    connect(returnKey, &QShortcut::activated, accept_, &QPushButton::click);
    report_->setFlat(true);
    report_->setObjectName(QStringLiteral("report-invitation"));
    // The callback is captured by value, as the connections outlive the constructor's parameter
    // and each of the three needs its own copy.
    const auto wire = [this, send](QPushButton* button, const QString& action) {
        connect(button, &QPushButton::clicked, this, [send, action] { send(action); });
    };
    wire(accept_, QStringLiteral("acceptInvitation"));
    wire(decline_, QStringLiteral("declineInvitation"));
    wire(report_, QStringLiteral("reportInvitation"));
}

QString InvitationCard::whoText(const TaskListInvitation& invitation)
{
    return invitation.isFolder ? tr("%1 invited you to this shared folder.").arg(invitation.from)
                               : tr("%1 invited you to this list.").arg(invitation.from);
}

QString InvitationCard::roleText(const TaskListInvitation& invitation)
{
    return invitation.isFolder ? tr("You'd see every list in it, as %1.").arg(invitation.role)
                               : tr("You'd join as %1.").arg(invitation.role);
}

void InvitationCard::configure(const TaskListInvitation& invitation, const RowCellColors& colors)
{
    who_->setText(whoText(invitation));
    who_->setFont(colors.font(17, QFont::DemiBold));
    RowCellColors::setInk(who_, colors.primary);
    role_->setText(roleText(invitation));
    role_->setFont(colors.font(13, QFont::Medium));
    RowCellColors::setInk(role_, colors.secondary);
    report_->setFont(colors.font(12, QFont::Medium));
    // setInk() would replace the whole style sheet and lose the border rule, so the colour is
    // written here together with it.
    report_->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(colors.secondary.name(QColor::HexArgb)));
    resizeEvent(nullptr);
}

void InvitationCard::resizeEvent(QResizeEvent*)
{
    // A centred column: the two lines (10 apart, 18 after the second), the
    // two buttons side by side, then the report button, 10 apart.
    const int widest = std::max(width() - 40, 0);
    const int whoWidth = std::min(who_->fontMetrics().horizontalAdvance(who_->text()) + 2, widest);
    const int whoHeight = who_->heightForWidth(whoWidth) > 0 ? who_->heightForWidth(whoWidth) : who_->sizeHint().height();
    // This line does not wrap, so its width is only capped, while the first line above grows in
    // height instead.
    const QSize roleSize(std::min(role_->sizeHint().width(), widest), role_->sizeHint().height());
    const QSize declineSize = decline_->sizeHint();
    const QSize acceptSize = accept_->sizeHint();
    const QSize reportSize = report_->sizeHint();
    const int buttonsHeight = std::max(declineSize.height(), acceptSize.height());
    // Heights of 24, 18, 30 and 20 add up to 130 with the gaps, so a card 400 high starts the
    // column at y = 135. In a card lower than the total, y is negative and the column runs over
    // both edges.
    const int total = whoHeight + 10 + roleSize.height() + 18 + buttonsHeight + 10 + reportSize.height();
    int y = (height() - total) / 2;
    const int centre = width() / 2;
    who_->setGeometry(centre - whoWidth / 2, y, whoWidth, whoHeight);
    y += whoHeight + 10;
    role_->setGeometry(centre - roleSize.width() / 2, y, roleSize.width(), roleSize.height());
    y += roleSize.height() + 18;
    const int buttonsWidth = declineSize.width() + 10 + acceptSize.width();
    // The pair is centred as one block: with widths 80 and 70 and a centre of 300, Decline starts
    // at 220 and Accept at 310.
    decline_->setGeometry(centre - buttonsWidth / 2, y, declineSize.width(), buttonsHeight);
    accept_->setGeometry(centre - buttonsWidth / 2 + declineSize.width() + 10, y, acceptSize.width(), buttonsHeight);
    y += buttonsHeight + 10;
    report_->setGeometry(centre - reportSize.width() / 2, y, reportSize.width(), reportSize.height());
}

} // namespace tf::app
