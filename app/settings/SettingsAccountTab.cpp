/*
 * Fills the account rows of the settings window and keeps the name, the addresses and the blocked
 * people current afterwards. addAccountRows creates the widgets and stores pointers to them, so it
 * has to run before there is anything to redraw. Addresses come from a coroutine that checks, once
 * its answer is in, that the tab is still shown; names and blocked people are read from the local
 * store. Both lists redraw by emptying a stack widget, filling it again and handing it to
 * refitTab, which measures the pane anew.
 */
#include "app/settings/SettingsAccountTab.h"

#include "app/settings/SettingsTabs.h"
#include "app/shell/AppModel.h"
#include "app/shell/ShowError.h"
#include "core/accounts/AccountRequests.h"
#include "core/model/records/UserRecord.h"
#include "core/net/DiagnosticLog.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/Prompts.h"
#include "kit/controls/BaselineGrid.h"
#include "platform/error/TfError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {
namespace {

// Names and addresses are shown as typed. With QLabel's automatic format, a name such as
// "<b>Ann</b>" would be drawn in bold with its tags gone.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* rowLabel(const QString& text)
{
    QLabel* label = plainLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QLabel* secondaryLabel(const QString& text)
{
    QLabel* label = plainLabel(text);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QPushButton* smallButton(const QString& title)
{
    auto* button = new QPushButton(title);
    QFont small = button->font();
    small.setPixelSize(11);
    button->setFont(small);
    return button;
}

// Starts empty but with its layout installed, which replaceViews uses without a check.
QWidget* verticalStack()
{
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return stack;
}

QWidget* horizontalStack(const std::vector<QWidget*>& views, int spacing)
{
    auto* stack = new QWidget;
    auto* layout = new QHBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views) {
        layout->addWidget(view);
    }
    // The stretch takes up the spare width, so the views stay together at the left.
    layout->addStretch();
    // Laid out now: the grid reads the row's first baseline before the
    // row is ever shown.
    stack->resize(stack->sizeHint());
    layout->activate();
    return stack;
}

// Each drawing replaces everything the stack showed.
void replaceViews(QWidget* stack, const std::vector<QWidget*>& views)
{
    QLayout* layout = stack->layout();
    // Taking item 0 moves the rest down by one, so the index stays 0 until the layout returns
    // null.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* shown = item->widget()) {
            // Hidden at once because deleteLater waits for the event loop, and the old view would
            // show among the new ones until then. The delay also keeps a button alive when the
            // redraw starts inside its own click.
            shown->hide();
            shown->deleteLater();
        }
        // takeAt hands the item to the caller, and deleting it leaves its widget alone.
        delete item;
    }
    for (QWidget* view : views) {
        layout->addWidget(view);
        layout->setAlignment(view, Qt::AlignLeft);
    }
}

} // namespace

// One set of hooks shared by all tabs, made on the first call and returned by reference so that
// the program can fill it in.
SettingsAccountTab::Hooks& SettingsAccountTab::hooks()
{
    static Hooks hooks;
    return hooks;
}

void SettingsAccountTab::report(AppModel* model, const std::exception_ptr& failure)
{
    if (model && model->prompter()) {
        showError(failure, *model->prompter(), model->mainWindow());
    }
}

// What the list's load dropped still reaches the log.
void SettingsAccountTab::logDropped(const QString& kind, const std::exception_ptr& failure)
{
    DiagnosticLog::shared().record(kind, DiagnosticLog::describe(failure), QDateTime::currentDateTimeUtc());
}

SettingsAccountTab::SettingsAccountTab(SettingsWindowController& controller)
    : QObject(&controller), controller_(controller)
{
}

// The tab is the receiver of the connection, so Qt drops it when the tab is destroyed. "Devices &
// Security…" is stored as "Devices && Security…" and painted with a single "&".
QPushButton* SettingsAccountTab::button(const QString& title, void (SettingsAccountTab::*action)())
{
    // "&" is no mnemonic here ("Devices & Security…").
    auto* pressed = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(pressed, &QPushButton::clicked, this, action);
    return pressed;
}

// Needs a controller that has a model. A failed read counts as no record: the user is then no
// guest, and the account's own address stands in until the server's list arrives. For a guest
// emailsStack_ stays null, so drawEmails must not run for one.
void SettingsAccountTab::readGuest()
{
    AppModel& model = *controller_.model();
    userID_ = model.account().userID;
    std::optional<UserRecord> me;
    try {
        me = model.store().me();
    } catch (const TfError&) {
        me.reset();
    }
    guest_ = me && me->isGuest();
    if (!guest_) {
        emailsStack_ = verticalStack();
        emailsStack_->setObjectName(QStringLiteral("emails"));
        replaceViews(emailsStack_, {plainLabel(me ? me->email : model.account().email)});
    }
}

void SettingsAccountTab::addAccountRows(SettingsWindowController::Rows& rows)
{
    nameField_ = new QLineEdit;
    nameField_->setObjectName(QStringLiteral("name"));
    nameField_->setFixedWidth(240);
    // editingFinished comes on Return and also when the field loses focus, so leaving the field is
    // enough to send the name.
    connect(nameField_, &QLineEdit::editingFinished, this, &SettingsAccountTab::renamed);
    rows.emplace_back(rowLabel(tr("Name:")), nameField_);

    // Has to come before the branch: it sets guest_ and creates the stack that the e-mail row
    // shows.
    readGuest();
    if (guest_) {
        rows.emplace_back(rowLabel(tr("Email:")), button(tr("Add Your Email to Keep Your Lists…"), &SettingsAccountTab::addEmail));
    } else {
        rows.emplace_back(rowLabel(tr("Emails:")), emailsStack_);
        controller_.addNoteRow(rows, tr("Each one signs you in, and invitations sent to any of them find you. "
                                        "Emails from Tallyforge go to the first."));
        reloadEmails();
    }

    rows.emplace_back(rowLabel(tr("Server:")), serverRow());
    rows.emplace_back(rowLabel(tr("Picture:")), button(tr("Change Picture…"), &SettingsAccountTab::changePicture));
    rows.emplace_back(rowLabel(tr("Security:")), button(tr("Devices & Security…"), &SettingsAccountTab::showSecurity));

    blockedStack_ = verticalStack();
    blockedStack_->setObjectName(QStringLiteral("blocked-people"));
    blockedStack_->setAccessibleName(QStringLiteral("blocked-people"));
    reloadBlocked();
    rows.emplace_back(rowLabel(BlockedPeople::title() + QLatin1Char(':')), blockedStack_);
    controller_.addNoteRow(rows, BlockedPeople::explanation());

    rows.emplace_back(rowLabel(tr("Your data:")), dataRow());
    controller_.addNoteRow(rows, tr("A backup has everything, files included. Restore it on any Tallyforge server "
                                    "(another one, or your own) with Import ▸ Tallyforge backup."));
    // A null label leaves this row without a caption.
    rows.emplace_back(nullptr, button(tr("Delete Account…"), &SettingsAccountTab::deleteAccount));
}

QWidget* SettingsAccountTab::serverRow()
{
    QLabel* server = plainLabel(controller_.model()->account().server);
    server->setObjectName(QStringLiteral("server"));
    return horizontalStack({server, button(tr("Sign In to Another Server…"), &SettingsAccountTab::switchServer)}, 8);
}

QWidget* SettingsAccountTab::dataRow()
{
    return horizontalStack({button(tr("Download a Backup…"), &SettingsAccountTab::downloadBackup),
                            button(tr("Export…"), &SettingsAccountTab::exportData),
                            button(tr("Import…"), &SettingsAccountTab::importData)},
                           8);
}

void SettingsAccountTab::reload()
{
    reloadBlocked();
    AppModel* model = controller_.model();
    // A field with focus is left alone so that a store change can't overwrite what is being typed.
    // The blocked people come first and are redrawn even then.
    if (!model || !nameField_ || nameField_->hasFocus()) {
        return;
    }
    std::optional<UserRecord> user;
    try {
        user = model->store().fetch<UserRecord>(userID_);
    } catch (const TfError&) {
        user.reset();
    }
    const QString name = user ? user->name : QString();
    // Setting the same text again would still move the cursor and clear the undo history. setText
    // emits no editingFinished, so this doesn't lead back into renamed.
    if (nameField_->text() != name) {
        nameField_->setText(name);
    }
}

void SettingsAccountTab::renamed()
{
    AppModel* model = controller_.model();
    const QString name = kit::Prompts::trimmedSpacesAndTabs(nameField_->text());
    // A name with nothing left after trimming is not sent, and the next reload without focus puts
    // the stored one back.
    if (!model || name.isEmpty()) {
        return;
    }
    model->perform([name](SyncEngine& engine) -> QCoro::Task<void> {
        engine.memberships().rename(name);
        co_return;
    });
}

// The e-mail list.

void SettingsAccountTab::reloadEmails()
{
    if (AppModel* model = controller_.model()) {
        // A QCoro task starts at once and runs on after its handle is dropped, so discarding it
        // cancels nothing.
        static_cast<void>(loadEmails(QPointer<SettingsAccountTab>(this), model->engineHandle()));
    }
}

bool SettingsAccountTab::onScreen(const QPointer<SettingsAccountTab>& tab)
{
    // The pointer is tested first because it turns null when the tab is deleted, and controller_
    // can be read only while the tab exists.
    return tab && SettingsWindowController::current() == &tab->controller_;
}

// Static, with its arguments taken by value, because the tab can be deleted during the wait. The
// shared pointer keeps the engine alive until the answer, and a failure leaves the rows already
// drawn in place.
QCoro::Task<void> SettingsAccountTab::loadEmails(QPointer<SettingsAccountTab> self, std::shared_ptr<SyncEngine> engine)
{
    try {
        const AccountEmails emails = co_await accounts::accountEmails(*engine);
        if (onScreen(self)) {
            self->drawEmails(emails);
        }
    } catch (...) {
        logDropped(QStringLiteral("emails"), std::current_exception());
    }
}

void SettingsAccountTab::drawEmails(const AccountEmails& emails)
{
    std::vector<QWidget*> views;
    for (const AccountEmails::Email& email : emails.emails) {
        views.push_back(emailRow(email, emails));
    }
    if (emails.canAdd()) {
        views.push_back(button(tr("Add Email…"), &SettingsAccountTab::addAccountEmail));
    }
    replaceViews(emailsStack_, views);

    const Account& account = controller_.model()->account();
    const auto main = std::find_if(emails.emails.begin(), emails.emails.end(),
                                   [](const AccountEmails::Email& email) { return email.main; });
    // No address may be marked as main, in which case nothing is saved. Otherwise the account is
    // written only when the server's main address differs from the one held, using a copy with
    // just the address changed.
    if (main != emails.emails.end() && main->email != account.email) {
        Account saved = account;
        saved.email = main->email;
        static_cast<void>(keepMainAddress(saved));
    }
    refitTab(emailsStack_);
}

// The file may stay behind; the model keeps the address it has.
QCoro::Task<void> SettingsAccountTab::keepMainAddress(Account account)
{
    // Calling an empty std::function would throw, so a missing hook ends the task here.
    if (!hooks().saveAccount) {
        co_return;
    }
    try {
        co_await hooks().saveAccount(account);
    } catch (...) {
        logDropped(QStringLiteral("account"), std::current_exception());
    }
}

QWidget* SettingsAccountTab::emailRow(const AccountEmails::Email& email, const AccountEmails& of)
{
    std::vector<QWidget*> views{plainLabel(email.email)};
    // The tag only helps to tell addresses apart: a single address gets none, while with two the
    // main one is marked.
    if (email.main && of.emails.size() > 1) {
        views.push_back(secondaryLabel(tr("main")));
    }
    if (of.canRemove()) {
        QPushButton* remove = smallButton(tr("Remove…"));
        remove->setObjectName(email.email);
        // Copied for the click handler, since the list that `email` refers to may be gone by the
        // time of the click.
        const QString address = email.email;
        connect(remove, &QPushButton::clicked, this, [this, address] { removeAccountEmail(address); });
        views.push_back(remove);
    }
    return horizontalStack(views, 8);
}

// The blocked people.

void SettingsAccountTab::reloadBlocked()
{
    AppModel* model = controller_.model();
    if (!model || !blockedStack_) {
        return;
    }
    std::vector<BlockedPeople::Row> rows = BlockedPeople::rows(model->store());
    // An optional without a value equals no vector, not even an empty one. The first call
    // therefore draws even with nobody blocked, and a second call with zero rows returns here.
    if (drawnBlocks_ == rows) {
        return;
    }
    // Read before the assignment below, which gives the optional a value for good.
    const bool drawnBefore = drawnBlocks_.has_value();
    drawnBlocks_ = std::move(rows);
    std::vector<QWidget*> views;
    for (const BlockedPeople::Row& row : *drawnBlocks_) {
        views.push_back(blockedRow(row));
    }
    if (views.empty()) {
        views.push_back(secondaryLabel(BlockedPeople::empty()));
    }
    replaceViews(blockedStack_, views);
    // The first drawing happens while the rows are still being built, before the stack sits in a
    // pane that could be measured.
    if (drawnBefore) {
        refitTab(blockedStack_);
    }
}

QWidget* SettingsAccountTab::blockedRow(const BlockedPeople::Row& row)
{
    std::vector<QWidget*> views{plainLabel(row.name)};
    if (row.email) {
        views.push_back(secondaryLabel(*row.email));
    }
    QPushButton* unblocking = smallButton(BlockedPeople::unblock());
    unblocking->setObjectName(row.id);
    // The handler keeps its own copy because `row` lives in drawnBlocks_, which the next redraw
    // replaces.
    const QString id = row.id;
    connect(unblocking, &QPushButton::clicked, this, [this, id] { unblock(id); });
    views.push_back(unblocking);
    return horizontalStack(views, 8);
}

// Looks for the pane that contains the stack and does nothing if none does. The work goes from the
// inside out: the stack and its holders, then the grid's rows, then the pane, as each size depends
// on the ones within it.
void SettingsAccountTab::refitTab(QWidget* stack)
{
    SettingsTabs* window = controller_.window();
    if (!window || !stack) {
        return;
    }
    for (int i = 0; i < window->count(); ++i) {
        QWidget* root = window->pane(i);
        if (!root->isAncestorOf(stack)) {
            continue;
        }
        // The sizes the layouts keep of the stack and its holders are
        // stale until their posted layout requests run: drop them now.
        for (QWidget* holder = stack; holder && holder != root; holder = holder->parentWidget()) {
            if (holder->layout()) {
                holder->layout()->activate();
            }
            holder->updateGeometry();
        }
        if (auto* grid = root->findChild<kit::BaselineGrid*>()) {
            grid->alignRows();
        }
        // Drops the cached size so that the sizeHint below counts the new rows.
        root->layout()->invalidate();
        root->layout()->activate();
        // Recorded for a hidden tab too, while the window itself is resized only if this tab is
        // the selected one.
        window->setPreferredSize(i, root->sizeHint());
        if (window->selectedIndex() == i) {
            window->fitWindowToSelectedTab();
        }
        return;
    }
}

} // namespace tf::app
