#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tf::app {

class SharingState;

// The sheet's last section, for those who manage the invite link: who can
// join, the role joining gives, the address with Copy and Reset, and the
// last link problem in red. It reads the state's link, busy flag, problem
// and copy mark, each redrawing only its own part; every control calls the
// state's link operations.
class InviteLinkSection : public QWidget {
    Q_OBJECT

public:
    explicit InviteLinkSection(SharingState& state, QWidget* parent = nullptr);

    // "example.org/join/abc" for "https://example.org/join/abc".
    static QString shownAddress(const QString& url);
    // The link roles, then the link's own when it is none of them.
    static QStringList roleChoices(const QString& linkRole);

    QProgressBar* busyIndicator() const { return busy_; }
    QComboBox* whoCanJoin() const { return whoCanJoin_; }
    QWidget* roleRow() const { return roleRow_; }
    QComboBox* roleChoice() const { return role_; }
    QWidget* linkRow() const { return linkRow_; }
    QLabel* addressLabel() const { return address_; }
    QPushButton* copyButton() const { return copy_; }
    QToolButton* moreButton() const { return more_; }
    QLabel* problemLabel() const { return problem_; }

private:
    QWidget* buildHeader();
    QWidget* buildWhoCanJoin();
    QWidget* buildRoleRow();
    QWidget* buildLinkRow();
    void drawLink();
    void drawCopied();
    void drawProblem();
    void chooseWhoCanJoin(int index);
    void chooseRole(int index);

    SharingState& state_;
    QProgressBar* busy_ = nullptr;
    QComboBox* whoCanJoin_ = nullptr;
    QWidget* roleRow_ = nullptr;
    QComboBox* role_ = nullptr;
    QWidget* linkRow_ = nullptr;
    QLabel* address_ = nullptr;
    QPushButton* copy_ = nullptr;
    QToolButton* more_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace tf::app
