#pragma once

#include "app/tasks/cells/RowCellColors.h"
#include "app/tasks/list/TaskListInvitation.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tf::app {

// The one row of a list or shared folder the user is invited to: who
// invited, the role offered, and Decline, Accept (Return) and "Report or
// Block…". The buttons only name their action; the pane carries it out on
// the invitation it shows then.
class InvitationCard : public QWidget {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("invitation");

    // `send` gets "acceptInvitation", "declineInvitation" or "reportInvitation".
    explicit InvitationCard(std::function<void(const QString& action)> send, QWidget* parent = nullptr);

    void configure(const TaskListInvitation& invitation, const RowCellColors& colors);

    QLabel* who() const { return who_; }
    QLabel* role() const { return role_; }
    QPushButton* accept() const { return accept_; }
    QPushButton* decline() const { return decline_; }
    QPushButton* report() const { return report_; }

    static QString whoText(const TaskListInvitation& invitation);
    static QString roleText(const TaskListInvitation& invitation);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* who_;
    QLabel* role_;
    QPushButton* decline_;
    QPushButton* accept_;
    QPushButton* report_;
};

} // namespace tf::app
