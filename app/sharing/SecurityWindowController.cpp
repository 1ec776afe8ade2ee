/*
 * Runs a single window that lists an account's devices and security events and can fetch a sign-in
 * code. Showing it creates or reuses the controller and starts a reload; a store change while the
 * window is visible starts another. Reloads, code fetches and sign-outs are coroutines that hold
 * the controller through a QPointer and the engine through a shared pointer, and they check the
 * QPointer again after waiting, before they touch a widget. Loaded lists go through showLists,
 * which refills existing rows, and a confirmed sign-out ends in a reload.
 */
#include "app/sharing/SecurityWindowController.h"

#include "app/shell/AppModel.h"
#include "core/accounts/AccountRequests.h"
#include "core/model/values/ShortTimestamp.h"
#include "core/net/ApiError.h"
#include "core/net/DiagnosticLog.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/Prompts.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"
#include "kit/text/PlainToolTip.h"
#include "kit/drawing/ScrollBarStyle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tf::app {

namespace {

// Becomes null by itself when the controller is deleted, so drop has nothing to reset and show can
// test it directly.
QPointer<SecurityWindowController> shared;

// Free functions have no QObject::tr, so the context is spelled out. It must equal the class's
// full name for these strings to share a context with those the members translate.
QString tr(const char* text)
{
    return QCoreApplication::translate("tf::app::SecurityWindowController", text);
}

QString needsConnection()
{
    return tr("Needs a connection to the server.");
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Device names, event texts and server messages end up in such labels. As plain text, a name
    // like "<i>Tablet</i>" shows its tags instead of turning italic.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// Returns the label it was given, so calls can be nested while a row is being built.
QLabel* secondary(QLabel* l)
{
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    l->setPalette(palette);
    return l;
}

QLabel* wrapping(const QString& text, QWidget* parent)
{
    QLabel* l = secondary(label(text, parent));
    l->setWordWrap(true);
    l->setFont(kit::SystemFonts::plain(11, QFont::Normal));
    return l;
}

QLabel* header(const QString& text, QWidget* parent)
{
    QLabel* l = label(text, parent);
    l->setFont(kit::SystemFonts::plain(13, QFont::Bold));
    return l;
}

QString deviceTime(const Device& device)
{
    if (device.lastUsedAt) {
        return tr("last used %1").arg(shortTimestamp(*device.lastUsedAt));
    }
    // With neither time known, the argument is an empty string and the row reads "signed in " with
    // nothing after it.
    return tr("signed in %1").arg(device.createdAt ? shortTimestamp(*device.createdAt) : QString());
}

void logFailure(const char* what, const std::exception_ptr& error)
{
    DiagnosticLog::shared().record(QString::fromLatin1(what), DiagnosticLog::describe(error),
                                   QDateTime::currentDateTimeUtc());
}

} // namespace

SecurityWindowController& SecurityWindowController::show(AppModel& model)
{
    // A controller whose model has been destroyed holds a null model_, which differs from any live
    // model's address, so it is replaced here too.
    if (shared && shared->model_ != &model) {
        drop();
    }
    if (!shared) {
        shared = new SecurityWindowController(model);
    }
    QWidget* window = shared->window();
    window->show();
    window->raise();
    window->activateWindow();
    // Needed for a reused window as well: store changes are ignored while it is hidden, so its
    // rows may be out of date.
    shared->startReload();
    return *shared;
}

SecurityWindowController* SecurityWindowController::current()
{
    return shared.data();
}

void SecurityWindowController::drop()
{
    delete shared.data();
}

SecurityWindowController::SecurityWindowController(AppModel& model) : model_(&model)
{
    build();
    // With this as the context, the connection ends when either the model or the controller is
    // destroyed.
    connect(&model, &AppModel::storeDidChange, this, [this] {
        if (window_->isVisible()) {
            startReload();
        }
    });
    // Widgets must be destroyed while the application object still exists, so quitting deletes the
    // controller and its window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { drop(); });
}

// Defined here, where QWidget is a complete type; the header only declares it, which is not enough
// for unique_ptr to delete one.
SecurityWindowController::~SecurityWindowController() = default;

void SecurityWindowController::build()
{
    // CustomizeWindowHint turns off the default title bar controls, leaving those listed: title,
    // close and maximize, but no minimize.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window_->setWindowTitle(tr("Devices & Security"));
    // Both fonts must be set before the first rows are made, since deviceRow and eventRow read
    // them.
    smallFont_ = kit::SystemFonts::plain(11, QFont::Normal);
    timeFont_ = kit::SystemFonts::mono(12, QFont::Normal);
    window_->resize(windowWidth, windowHeight);

    devicesStack_ = new QWidget(window_.get());
    auto* devices = new QVBoxLayout(devicesStack_);
    devices->setContentsMargins(0, 0, 0, 0);
    devices->setSpacing(6);
    status_ = label(QString(), window_.get());

    auto* content = new QVBoxLayout(window_.get());
    content->setContentsMargins(20, 18, 20, 18);
    content->setSpacing(10);
    content->addWidget(buildCodeRow(), 0, Qt::AlignLeft);
    // Read once for the life of the window; a different model gets a new controller and so a new
    // text.
    const QString email = model_->account().email;
    content->addWidget(wrapping(
        tr("On the other device, sign in with %1 and enter the code. It works once, for 15 minutes.").arg(email),
        window_.get()));
    content->addWidget(header(tr("Devices"), window_.get()));
    content->addWidget(devicesStack_);
    content->addWidget(wrapping(
        tr("Devices unused for 90 days are signed out automatically. If you don't recognize one, sign it out."),
        window_.get()));
    content->addWidget(header(tr("Recent activity"), window_.get()));
    // The stretch factor gives spare height to the events, while the device rows keep the height
    // they need.
    content->addWidget(buildEvents(), 1);
    content->addWidget(status_);

    // Without a screen the placement is left to the window system. On an available area of 1920 by
    // 1040 at the origin, the center is (959, 519) and the 520 by 520 window lands at (700, 260).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

QWidget* SecurityWindowController::buildCodeRow()
{
    auto* row = new QWidget(window_.get());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    codeButton_ = new QPushButton(tr("Get a Code for Another Device"), row);
    connect(codeButton_, &QPushButton::clicked, this, [this] { getCode(); });
    codeLabel_ = label(QString(), row);
    codeLabel_->setFont(kit::SystemFonts::mono(15, QFont::DemiBold));
    // Lets the user select and copy the code by mouse or keyboard.
    codeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(codeButton_);
    layout->addWidget(codeLabel_);
    return row;
}

QScrollArea* SecurityWindowController::buildEvents()
{
    auto* scroll = new QScrollArea(window_.get());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A widget does not take ownership of its style, so a shared one can be set here.
    scroll->verticalScrollBar()->setStyle(kit::ScrollBarStyle::shared());
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(220);
    scroll->viewport()->setAutoFillBackground(false);
    // The document follows the view's width; rows start at its top.
    auto* document = new QWidget;
    document->setAutoFillBackground(false);
    auto* pinned = new QVBoxLayout(document);
    pinned->setContentsMargins(0, 0, 0, 0);
    eventsStack_ = new QWidget(document);
    auto* events = new QVBoxLayout(eventsStack_);
    events->setContentsMargins(0, 0, 0, 0);
    events->setSpacing(6);
    pinned->addWidget(eventsStack_);
    pinned->addStretch(1);
    scroll->setWidget(document);
    return scroll;
}

// A row of labels and, for a device, its button, laid out in a line.
QWidget* SecurityWindowController::deviceRow()
{
    // Has no parent until showRows adds it to the stack's layout, which reparents it.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order of the parts is a contract with fillDeviceRow, which finds them by index: 0 the
    // name, 1 the time, 2 the button.
    layout->addWidget(label(QString(), row));
    layout->addWidget(secondary(label(QString(), row)));
    auto* signOut = new QPushButton(tr("Sign Out…"), row);
    signOut->setFont(smallFont_);
    // Passes the button, not an id, because a reload may refill this row for another device;
    // revoke reads the id the button carries at the click.
    connect(signOut, &QPushButton::clicked, this, [this, signOut] { revoke(signOut); });
    layout->addWidget(signOut);
    layout->addStretch(1);
    return row;
}

void SecurityWindowController::fillDeviceRow(QWidget* row, const Device& device)
{
    // The casts are unchecked and rely on the order in which deviceRow added the parts.
    QLayout* parts = row->layout();
    static_cast<QLabel*>(parts->itemAt(0)->widget())->setText(device.name);
    static_cast<QLabel*>(parts->itemAt(1)->widget())->setText(deviceTime(device));
    auto* signOut = static_cast<QPushButton*>(parts->itemAt(2)->widget());
    signOut->setProperty("identifier", device.id);
    signOut->setProperty("deviceName", device.name);
    signOut->setToolTip(kit::plainToolTip(device.name));
}

QWidget* SecurityWindowController::eventRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* time = secondary(label(QString(), row));
    time->setFont(timeFont_);
    // One width for every time label keeps the event texts aligned in a column.
    time->setFixedWidth(110);
    layout->addWidget(time);
    layout->addWidget(label(QString(), row), 1);
    return row;
}

void SecurityWindowController::fillEventRow(QWidget* row, const SecurityEvent& event)
{
    QLayout* parts = row->layout();
    static_cast<QLabel*>(parts->itemAt(0)->widget())->setText(shortTimestamp(event.createdAt));
    static_cast<QLabel*>(parts->itemAt(1)->widget())->setText(event.text);
}

// Rows already there are filled again rather than made anew: a reload on
// every store change mostly brings the same number of rows.
template <class Item, class Make, class Fill>
void SecurityWindowController::showRows(QWidget* stack, const std::vector<Item>& items, Make make, Fill fill)
{
    QLayout* rows = stack->layout();
    // Surplus rows go from the end: with 5 rows and 3 items, index 4 is taken, then index 3.
    // takeAt hands over the layout item, which is deleted here, but the widget stays a child of
    // the stack until its deferred deletion, so it is hidden at once.
    while (rows->count() > int(items.size())) {
        QLayoutItem* item = rows->takeAt(rows->count() - 1);
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // New rows are laid out and shown once, with the stack, not one by one.
    const bool adds = rows->count() < int(items.size()) && stack->isVisible();
    // False while the window is hidden, so a stack that was not visible is neither hidden nor
    // shown here.
    if (adds) {
        stack->hide();
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With 3 rows and 5 items, indexes 0 to 2 are refilled and rows 3 and 4 are made and
        // appended.
        QWidget* row = int(i) < rows->count() ? rows->itemAt(int(i))->widget() : nullptr;
        if (!row) {
            row = (this->*make)();
            rows->addWidget(row);
        }
        (this->*fill)(row, items[i]);
    }
    if (adds) {
        stack->show();
    }
}

void SecurityWindowController::showLists(const std::vector<Device>& devices, const std::vector<SecurityEvent>& events)
{
    showRows(devicesStack_, devices, &SecurityWindowController::deviceRow, &SecurityWindowController::fillDeviceRow);
    showRows(eventsStack_, events, &SecurityWindowController::eventRow, &SecurityWindowController::fillEventRow);
}

QString SecurityWindowController::deviceID(const QPushButton* button)
{
    // An unset property gives an empty string, which revoke takes as nothing to sign out.
    return button->property("identifier").toString();
}

QString SecurityWindowController::deviceName(const QPushButton* button)
{
    return button->property("deviceName").toString();
}

void SecurityWindowController::startReload()
{
    // The task starts running when it is called and carries on after its handle is discarded.
    static_cast<void>(reload());
}

QCoro::Task<void> SecurityWindowController::reload()
{
    return load(QPointer(this));
}

// Static, so the coroutine's frame holds a QPointer and no raw this; the controller may be deleted
// while a request is pending.
QCoro::Task<void> SecurityWindowController::load(QPointer<SecurityWindowController> self)
{
    try {
        if (!self || !self->model_) {
            co_return;
        }
        // Keeps the engine alive across both waits, even if the model goes away in between.
        const std::shared_ptr<SyncEngine> engine = self->model_->engine().shared_from_this();
        std::vector<Device> devices;
        std::vector<SecurityEvent> events;
        try {
            QCoro::Task<std::vector<Device>> gotDevices = accounts::devices(*engine);
            devices = co_await std::move(gotDevices);
            // Asked for once the devices have arrived. No row is touched until both replies are
            // in, so a failure here also discards the devices just loaded.
            QCoro::Task<std::vector<SecurityEvent>> gotEvents = accounts::securityEvents(*engine);
            events = co_await std::move(gotEvents);
        } catch (...) {
            logFailure("security", std::current_exception());
            if (self) {
                self->status_->setText(needsConnection());
            }
            co_return;
        }
        if (self) {
            self->showLists(devices, events);
            self->status_->clear();
        }
    } catch (...) {
        // Nobody reads an exception from a discarded task, so whatever gets past the inner handler
        // is logged here.
        logFailure("security", std::current_exception());
    }
}

void SecurityWindowController::getCode()
{
    static_cast<void>(fetchCode(QPointer(this)));
}

QCoro::Task<void> SecurityWindowController::fetchCode(QPointer<SecurityWindowController> self)
{
    try {
        if (!self || !self->model_) {
            co_return;
        }
        const std::shared_ptr<SyncEngine> engine = self->model_->engine().shared_from_this();
        QString shown;
        try {
            QCoro::Task<QString> code = accounts::signInCode(*engine);
            shown = co_await std::move(code);
        } catch (const ApiError& error) {
            // The server's own words are preferred, as for a refusal with a message; an error
            // without one falls back to the connection text. Either takes the place of the code in
            // the label.
            shown = error.message().value_or(needsConnection());
        } catch (...) {
            logFailure("security", std::current_exception());
            shown = needsConnection();
        }
        if (self) {
            self->codeLabel_->setText(shown);
        }
    } catch (...) {
        logFailure("security", std::current_exception());
    }
}

void SecurityWindowController::revoke(QPushButton* button)
{
    const QString id = button ? deviceID(button) : QString();
    if (id.isEmpty() || !model_ || !model_->prompter()) {
        return;
    }
    // Name and id are copied before the question is asked: while it is open, a reload could refill
    // the button for another device or remove it.
    const QString name = deviceName(button);
    QPointer<SecurityWindowController> self(this);
    const bool confirmed = kit::Prompts::confirm(*model_->prompter(), tr("Sign out “%1”?").arg(name),
        tr("That device stops syncing right away and has to sign in again."), tr("Sign Out"));
    // The controller may have been dropped while the question was open, so self is tested before
    // the call.
    if (confirmed && self) {
        static_cast<void>(signOut(self, id));
    }
}

// The id is taken by value because the coroutine outlives revoke, whose local string a reference
// would leave dangling.
QCoro::Task<void> SecurityWindowController::signOut(QPointer<SecurityWindowController> self, QString deviceID)
{
    try {
        if (!self || !self->model_) {
            co_return;
        }
        const std::shared_ptr<SyncEngine> engine = self->model_->engine().shared_from_this();
        try {
            QCoro::Task<void> revoked = accounts::revokeDevice(*engine, deviceID);
            co_await std::move(revoked);
        } catch (...) {
            // The reload shows whether the server can be reached.
            logFailure("security", std::current_exception());
        }
        // Reached whether or not the revocation succeeded, so the rows come from the server's
        // answer and are not edited locally.
        if (self) {
            self->startReload();
        }
    } catch (...) {
        logFailure("security", std::current_exception());
    }
}

} // namespace tf::app
