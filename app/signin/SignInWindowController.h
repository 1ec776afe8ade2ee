#pragma once

#include "app/shell/Account.h"
#include "app/signin/WebAuthSession.h"
#include "core/net/EmailAuth.h"
#include "core/net/ServerChoice.h"
#include "platform/random/SecureRandom.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace tf {
class SecretStore;
}

namespace tf::app {

class FilledButton;
class Hairline;
class QuietLink;
class SignInArt;
class SignInRootView;

// The first window of a new user: the e-mail address, the code the server
// mails, and the name of a new account, one step at a time; beside the
// e-mail step the web sign-in, another server and a start without an
// account. Every way ends with a saved Account handed to `onSignIn`.
//
// The fields are public: the launch's automation drives them and calls
// render() after changing them.
class SignInWindowController : public QObject {
public:
    struct EmailStep {
        bool operator==(const EmailStep&) const = default;
    };
    struct CodeStep {
        QString email;
        QString note;
        bool operator==(const CodeStep&) const = default;
    };
    struct NameStep {
        Account account;
        QString guess;
        bool operator==(const NameStep&) const = default;
    };
    using Step = std::variant<EmailStep, CodeStep, NameStep>;

    // The account, whether the name step was shown, and the name to give a
    // new account, if any.
    using OnSignIn = std::function<void(const Account&, bool newAccount, std::optional<QString> name)>;

    // The server calls of the window; tests put their own in place.
    struct Calls {
        std::function<QCoro::Task<Account::CodeSent>(QString server, QString email)> requestCode;
        std::function<QCoro::Task<Account::Verified>(
            QString server, QString email, QString code, SecretStore& secrets, Account::Keep keep)>
            verify;
        std::function<QCoro::Task<Account>(QString server, SecretStore& secrets, Account::Keep keep)> guest;
        std::function<QCoro::Task<EmailAuth::SignInOptions>(QUrl server)> options;
        std::function<QCoro::Task<SignedIn>(QUrl server, QString code, QString verifier)> finishWeb;

        static Calls real();
    };

    struct Setup {
        // Where sign-ins keep their token; outlives the window.
        SecretStore* secrets = nullptr;
        // The environment's server address (TF_SERVER_URL), if set.
        std::optional<QString> serverPreset;
        // A new web session per web sign-in.
        std::function<std::unique_ptr<WebAuthSession>()> webSessions;
        Calls calls = Calls::real();
        // Where the web sign-in's proof key comes from.
        SecureRandom::ByteSource random = SecureRandom::fill;
    };

    explicit SignInWindowController(Setup setup);
    ~SignInWindowController() override;

    // The window: titled, 760 by 480, closing it gives up every sign-in
    // still running.
    QWidget* window() const;

    static QString tr(const char* text);
    static QString codeNoteFor(const QString& email);
    static QString devCodeNote();
    static QString moreServersTitle(ServerChoice choice);
    static QString webFailed();
    static QString noEmailFromApple();

    void render();
    bool isDark() const;

    // The e-mail code flow and the name step.
    void sendCode();
    void verifyCode();
    void saveName();
    void skipNaming();
    void useOtherEmail();
    void askName(const Account& account, std::optional<QString> guess);

    // The web sign-in.
    void signInWithApple();
    void startWebAppleSignIn();
    void cancelWebSignIn();
    void webSessionEnded(const WebAuthSession::Outcome& outcome);

    // The server rows, footer and the start without an account.
    void showServers();
    void serverChoiceChanged();
    void refreshOptions();
    void tryIt();
    ServerChoice chosen() const;
    QString serverAddress() const;

    Step step = EmailStep{};
    QComboBox* serverPicker = nullptr;
    QLineEdit* server = nullptr;
    QWidget* serverRows = nullptr;
    QList<ServerChoice> choices;
    QLineEdit* email = nullptr;
    QLabel* status = nullptr;
    QString problem;
    QLabel* newHere = nullptr;
    FilledButton* button = nullptr;
    QLabel* serverSummary = nullptr;
    QuietLink* moreServers = nullptr;
    bool serversShown = false;
    QLineEdit* codeField = nullptr;
    FilledButton* codeButton = nullptr;
    QLabel* codeNote = nullptr;
    QuietLink* otherEmail = nullptr;
    QLineEdit* nameField = nullptr;
    QLabel* nameNote = nullptr;
    FilledButton* nameButton = nullptr;
    QuietLink* skipName = nullptr;
    QLabel* orLabel = nullptr;
    std::array<Hairline*, 2> orRules{};
    std::array<QLabel*, 2> dots{};
    // There is no system button for it here: two drawn ones, dark ink for a
    // light window and light ink for a dark one.
    FilledButton* appleButton = nullptr;
    FilledButton* appleButtonDark = nullptr;
    bool offersApple = false;
    bool offersTryIt = false;
    std::unique_ptr<WebAuthSession> webSession;
    // A browser never says that its tab was closed: this ends the wait.
    QuietLink* cancelWeb = nullptr;
    QuietLink* tryButton = nullptr;
    SignInArt* art = nullptr;
    SignInRootView* root = nullptr;
    QWidget* emailForm = nullptr;
    QWidget* codeForm = nullptr;
    QWidget* nameForm = nullptr;
    QWidget* orRow = nullptr;
    QList<QLabel*> headings;
    QList<QLabel*> quiet;
    OnSignIn onSignIn;

private:
    void build();
    void buildFields();
    void buildForms();
    void buildServerRows();
    void placeAll();
    void placeFooter();
    void setFooterLines(int lines);
    void renderColors();
    void renderServers();
    void pressDefault();
    void setProblem(const QString& text);
    void showFailure(const std::exception_ptr& error);
    void showWebFailure(const std::exception_ptr& error);
    // Whether a request started in this generation may still change the
    // window: closing it starts a new one.
    Account::Keep keep() const;
    bool current(std::uint64_t generation) const { return generation == generation_; }

    QCoro::Task<void> runSendCode(QString server, QString email);
    QCoro::Task<void> runVerify(QString server, QString email, QString code);
    QCoro::Task<void> runOptions(QString address);
    QCoro::Task<void> runTryIt(QString server);
    QCoro::Task<void> runFinishWeb(QString server, QString code, QString verifier);

    Setup setup_;
    std::unique_ptr<SignInRootView> window_;
    QWidget* column_ = nullptr;
    QString drawnKey_;
    QWidget* footer_ = nullptr;
    // The footer's two lines; the first holds "Try it without an account"
    // only when one line has no room for everything.
    std::array<QHBoxLayout*, 2> footerLines_{};
    // The server and the proof-key verifier of the web sign-in that waits.
    QString webServer_;
    QString verifier_;
    std::uint64_t generation_ = 0;
};

} // namespace tf::app
