#pragma once

#include "app/settings/SettingsWindowController.h"
#include "app/shell/Account.h"
#include "core/accounts/BlockedPeople.h"
#include "core/model/records/AccountEmails.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;

namespace tf {
class SyncEngine;
struct BlockRecord;
} // namespace tf

namespace tf::app {

// The Account tab of the settings window: the user's name, the addresses
// that sign them in (a guest is offered one instead), the server, the
// picture and devices, the people they blocked, their data and the
// deletion of the account. The guest choice is made once, when the rows
// are built. Main thread only.
class SettingsAccountTab : public QObject {
    Q_OBJECT

public:
    // What the tab asks of the program above it; each left empty does
    // nothing.
    struct Hooks {
        // Writes the account file, its token in the secret store.
        std::function<QCoro::Task<void>(Account account)> saveAccount;
        // Forgets the local state and shows the sign-in window.
        std::function<void()> signOut;
        std::function<void(AppModel&)> showSecurity;
        std::function<void(AppModel&)> downloadBackup;
        std::function<void(AppModel&)> importData;
    };
    static Hooks& hooks();

    explicit SettingsAccountTab(SettingsWindowController& controller);

    void addAccountRows(SettingsWindowController::Rows& rows);
    // On every store change: the blocked people, then the name unless the
    // field is being edited.
    void reload();

    bool isGuest() const { return guest_; }
    QLineEdit* nameField() const { return nameField_; }
    QWidget* emailsStack() const { return emailsStack_; }
    QWidget* blockedStack() const { return blockedStack_; }
    const std::optional<std::vector<BlockedPeople::Row>>& drawnBlocks() const { return drawnBlocks_; }

    // The address list, loaded from the server when the tab is built and
    // after a removal, never on a store change.
    void reloadEmails();
    void drawEmails(const AccountEmails& emails);
    // Redraws only when the rows differ from those drawn.
    void reloadBlocked();
    // Measures the tab that holds `stack` again, and the window when that
    // tab is shown.
    void refitTab(QWidget* stack);

    // The buttons' actions.
    void renamed();
    void addEmail();
    void addAccountEmail();
    void removeAccountEmail(const QString& address);
    void switchServer();
    void changePicture();
    void showSecurity();
    void unblock(const QString& blockID);
    void downloadBackup();
    void exportData();
    void importData();
    void deleteAccount();

private:
    QWidget* emailRow(const AccountEmails::Email& email, const AccountEmails& of);
    QWidget* blockedRow(const BlockedPeople::Row& row);
    QPushButton* button(const QString& title, void (SettingsAccountTab::*action)());
    QWidget* serverRow();
    QWidget* dataRow();
    void readGuest();
    void closeWindow();
    // The failure alert on the model's window.
    static void report(AppModel* model, const std::exception_ptr& failure);
    static void logDropped(const QString& kind, const std::exception_ptr& failure);

    // A dismissed window waits to be deleted: an answer that comes meanwhile
    // draws nothing and asks for nothing more.
    static bool onScreen(const QPointer<SettingsAccountTab>& tab);
    static QCoro::Task<void> loadEmails(QPointer<SettingsAccountTab> self, std::shared_ptr<SyncEngine> engine);
    static QCoro::Task<void> keepMainAddress(Account account);
    static QCoro::Task<void> confirmGuestAddress(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                                 std::shared_ptr<SyncEngine> engine, QString address);
    static QCoro::Task<void> sendAddressLink(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine,
                                             QString address);
    static QCoro::Task<void> removeAddress(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                           std::shared_ptr<SyncEngine> engine, QString address);
    static QCoro::Task<void> removeBlock(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                         std::shared_ptr<SyncEngine> engine, BlockRecord record);
    // Whether the server no longer knows the session's account.
    static QCoro::Task<bool> accountGone(QString server, QString token);
    static QCoro::Task<void> deleteWithCode(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                            std::shared_ptr<SyncEngine> engine);

    SettingsWindowController& controller_;
    QLineEdit* nameField_ = nullptr;
    QWidget* emailsStack_ = nullptr;
    QWidget* blockedStack_ = nullptr;
    std::optional<std::vector<BlockedPeople::Row>> drawnBlocks_;
    bool guest_ = false;
    // Which user record the name field shows.
    QString userID_;
};

} // namespace tf::app
