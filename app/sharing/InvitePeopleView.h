#pragma once

#include "app/sharing/KeptRows.h"
#include "app/sharing/SharingState.h"
#include "core/accounts/InviteTokens.h"
#include "core/model/values/InviteSuggestion.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tf::app {

class SharingSheetView;
class SheetHeader;
class SuggestionRow;
class TokenField;

// The sheet over the sharing window in which the user invites people and
// agents: the "To:" field with its completions, the role they get, the
// problems of the last attempt, suggestions to add with one click, and
// Cancel and Invite. Shown while the state is inviting; closing it ends
// that. Only the invitees that failed stay in the field, each with its
// sentence. An answer that comes after the sheet closed is dropped.
class InvitePeopleView : public QDialog {
    Q_OBJECT

public:
    using Token = InviteTokens::Token;

    InvitePeopleView(SharingState& state, QWidget* parent = nullptr);
    ~InvitePeopleView() override;

    // The sharing window's opener: one sheet over the sheet's window.
    static void present(SharingSheetView& sheet);

    static constexpr int sheetWidth = 440;
    // The height for counts of problems and suggestions.
    static int heightFor(int problems, int suggestions);

    // What "Invite" would send now: the tokens, then the typed text's
    // pieces between "," and ";" read as tokens.
    QList<Token> pendingTokens(const std::vector<InviteSuggestion>& suggestions) const;
    void send();
    // Adds the suggestion's token, or takes every copy of it out.
    void toggle(const InviteSuggestion& suggestion);
    // Closes the sheet and ends the state's inviting.
    void dismiss();
    bool dismissed() const { return closing_; }

    const QList<Token>& tokens() const { return tokens_; }
    void setTokens(QList<Token> tokens);
    const QString& typed() const { return typed_; }
    void setTyped(QString typed);
    const QString& role() const { return role_; }
    bool sending() const { return sending_; }
    const QStringList& problems() const { return problems_; }

    SheetHeader* header() const { return header_; }
    TokenField* field() const { return field_; }
    QLabel* toLabel() const { return to_; }
    QComboBox* rolePicker() const { return rolePicker_; }
    std::vector<QLabel*> problemLabels() const { return problemLabels_; }
    QLabel* agentNote() const { return agentNote_; }
    QLabel* suggestedHeading() const { return suggested_; }
    // The suggestion rows in order.
    std::vector<SuggestionRow*> suggestionRows() const;
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* inviteButton() const { return invite_; }
    QProgressBar* busyIndicator() const { return busy_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildBottomBar();
    void appear();
    void redraw();
    void drawRoles();
    void drawProblems();
    void drawSuggestions(const std::vector<InviteSuggestion>& suggestions);
    SuggestionRow* makeRow();
    void finish(std::vector<SharingState::Problem> problems);
    static QCoro::Task<void> runSend(QPointer<InvitePeopleView> self,
        QCoro::Task<std::vector<SharingState::Problem>> call, QList<Token> sent);

    QPointer<SharingState> state_;
    QList<Token> tokens_;
    QString typed_;
    QString role_ = QStringLiteral("editor");
    bool sending_ = false;
    QStringList problems_;
    bool appeared_ = false;
    bool closing_ = false;

    SheetHeader* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* to_ = nullptr;
    TokenField* field_ = nullptr;
    QComboBox* rolePicker_ = nullptr;
    QVBoxLayout* footer_ = nullptr;
    std::vector<QLabel*> problemLabels_;
    QLabel* agentNote_ = nullptr;
    QWidget* suggestedSection_ = nullptr;
    QLabel* suggested_ = nullptr;
    std::unique_ptr<KeptRows<SuggestionRow, InviteSuggestion>> rows_;
    QProgressBar* busy_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* invite_ = nullptr;
};

} // namespace tf::app
