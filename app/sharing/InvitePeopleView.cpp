/*
 * Runs the window-modal sheet that collects invitees and a role and sends them through a
 * SharingState. Edits from the field, the role picker and the suggestion rows change tokens_,
 * typed_ or role_, then redraw brings the widgets back in line with those values and the state.
 * send hands the pending invitees to a coroutine, whose answer finish turns into either a closed
 * sheet or the failed invitees with their sentences. Closing runs both ways: the sheet clears the
 * state's inviting flag, and that flag going false closes the sheet, with closing_ breaking the
 * circle.
 */
#include "app/sharing/InvitePeopleView.h"

#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SheetHeader.h"
#include "app/sharing/SheetLabels.h"
#include "app/sharing/SuggestionRow.h"
#include "app/sharing/TokenField.h"
#include "app/views/controls/Hairline.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"
#include "kit/drawing/ScrollBarStyle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {

namespace {

const QColor problemRed(0xd7, 0x26, 0x1e);

} // namespace

// Both builders must run before drawRoles and redraw, which use the picker, field, labels and
// buttons without null checks. The starting role and the prefill wait for the first show, in
// appear.
InvitePeopleView::InvitePeopleView(SharingState& state, QWidget* parent) : QDialog(parent), state_(&state)
{
    // Closing also deletes the sheet, by a deferred delete, so a raw pointer to it goes stale once
    // the event loop has run. That is why runSend holds a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // CustomizeWindowHint turns off the default title bar buttons, so the title shows without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(tr("Invite People"));
    setAutoFillBackground(true);
    tint(this, QPalette::Window, kit::DesktopColors::windowBackground());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new SheetHeader(this);
    header_->show(tr("Invite People"), state.subjectName(), state.target().isFolder());
    column->addWidget(header_);
    column->addWidget(buildForm(), 1);
    auto* divider = new Hairline(this);
    divider->setColor(kit::DesktopColors::separator());
    column->addWidget(divider);
    column->addWidget(buildBottomBar());
    // Setting inviting to false elsewhere closes the sheet. When dismiss itself sets it, this slot
    // runs in the middle of that call and the nested dismiss returns at once on closing_.
    connect(&state, &SharingState::invitingChanged, this, [this] {
        if (state_ && !state_->inviting()) {
            dismiss();
        }
    });
    connect(&state, &SharingState::sheetChanged, this, &InvitePeopleView::redraw);
    drawRoles();
    redraw();
}

// Defined here because rows_ is a KeptRows over SuggestionRow, which the header only
// forward-declares.
InvitePeopleView::~InvitePeopleView() = default;

void InvitePeopleView::present(SharingSheetView& sheet)
{
    QWidget* window = sheet.window();
    // A direct-children search is enough, since the sheet is created below with this window as its
    // parent.
    const QList<InvitePeopleView*> open = window->findChildren<InvitePeopleView*>(QString(), Qt::FindDirectChildrenOnly);
    // A dismissed sheet stays a child until its deferred deletion runs. Counting it as open would
    // make a new request right after Cancel do nothing.
    if (std::any_of(open.begin(), open.end(), [](const InvitePeopleView* view) { return !view->dismissed(); })) {
        return;
    }
    auto* view = new InvitePeopleView(sheet.state(), window);
    // The sharing window closing takes the sheet with it.
    if (auto* host = qobject_cast<SharingSheetHost*>(window)) {
        connect(host, &SharingSheetHost::closing, view, &InvitePeopleView::dismiss);
    }
    view->show();
}

// A base of 237 grows by 20 for a problem, and by 48 plus 51 a row when there are suggestions, up
// to 560. With no problems, five suggestions give 237 + 48 + 255 = 540, while six give 591, cut to
// 560; the form then scrolls.
int InvitePeopleView::heightFor(int problems, int suggestions)
{
    const int h = 237 + 20 * problems;
    if (suggestions > 0) {
        return std::min(560, h + 48 + 51 * std::min(suggestions, 8));
    }
    return std::min(560, h);
}

QWidget* InvitePeopleView::buildForm()
{
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->verticalScrollBar()->setStyle(kit::ScrollBarStyle::shared());
    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 12, 20, 12);
    sections->setSpacing(6);

    auto* card = new QFrame(form);
    card->setAutoFillBackground(true);
    tint(card, QPalette::Window, kit::DesktopColors::controlBackground());
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(10, 8, 10, 8);
    cardColumn->setSpacing(8);
    auto* toLine = new QHBoxLayout;
    toLine->setSpacing(6);
    to_ = plainLabel(tr("To:"), card);
    tint(to_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    // "To:" stands on the field's first baseline at any height of the field.
    to_->setContentsMargins(0, std::max(0, TokenField::baselineOffset() - QFontMetrics(to_->font()).ascent()), 0, 0);
    toLine->addWidget(to_, 0, Qt::AlignTop);
    // The field reads and writes this view's tokens_ and typed_ through these functions. The
    // setters ignore an equal value, so a report of what the view already holds causes no further
    // redraw.
    TokenField::Bindings bindings;
    bindings.tokens = [this] { return tokens_; };
    bindings.setTokens = [this](QList<Token> tokens) { setTokens(std::move(tokens)); };
    bindings.typed = [this] { return typed_; };
    bindings.setTyped = [this](QString typed) { setTyped(std::move(typed)); };
    field_ = new TokenField(std::move(bindings), card);
    toLine->addWidget(field_, 1, Qt::AlignTop);
    cardColumn->addLayout(toLine);
    auto* roleLine = new QHBoxLayout;
    roleLine->addWidget(plainLabel(tr("They Can"), card));
    roleLine->addStretch();
    rolePicker_ = new QComboBox(card);
    rolePicker_->setAccessibleName(tr("They Can"));
    // activated comes from a user's choice and not from setCurrentIndex, so drawRoles can move the
    // selection without overwriting role_ from here.
    connect(rolePicker_, &QComboBox::activated, this, [this](int index) {
        role_ = rolePicker_->itemData(index).toString();
        redraw();
    });
    roleLine->addWidget(rolePicker_);
    cardColumn->addLayout(roleLine);
    sections->addWidget(card);

    // This column holds the problem sentences above the agents' note; drawProblems relies on that
    // order when it inserts labels from index 0.
    footer_ = new QVBoxLayout;
    footer_->setContentsMargins(2, 0, 0, 6);
    footer_->setSpacing(4);
    agentNote_ = plainLabel(tr("Agents join as Can Edit."), form);
    agentNote_->setFont(kit::SystemFonts::plain(11, QFont::Normal));
    tint(agentNote_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    footer_->addWidget(agentNote_);
    sections->addLayout(footer_);

    suggestedSection_ = new QWidget(form);
    auto* suggestedColumn = new QVBoxLayout(suggestedSection_);
    suggestedColumn->setContentsMargins(0, 0, 0, 0);
    suggestedColumn->setSpacing(6);
    suggested_ = plainLabel(tr("Suggested"), suggestedSection_);
    suggested_->setFont(kit::SystemFonts::plain(11, QFont::DemiBold));
    tint(suggested_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    suggestedColumn->addWidget(suggested_);
    auto* rowsLayout = new QVBoxLayout;
    rowsLayout->setSpacing(6);
    suggestedColumn->addLayout(rowsLayout);
    // Rows are keyed by user ID. The last function reads tokens_ at draw time, so a row's mark
    // follows the field as well as clicks on the row.
    rows_ = std::make_unique<KeptRows<SuggestionRow, InviteSuggestion>>(
        rowsLayout, [](const InviteSuggestion& suggestion) { return suggestion.userID; },
        [this](const InviteSuggestion&) { return makeRow(); },
        [this](SuggestionRow& row, const InviteSuggestion& suggestion) {
            row.show(suggestion, tokens_.contains(InviteTokens::token(suggestion)));
        });
    sections->addWidget(suggestedSection_);
    sections->addStretch();
    scroll_->setWidget(form);
    // These two calls must follow setWidget, which turns the form's background filling on; without
    // them the form would paint over the sheet's colour.
    scroll_->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    return scroll_;
}

QWidget* InvitePeopleView::buildBottomBar()
{
    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(20, 14, 20, 14);
    busy_ = new QProgressBar(bar);
    // An empty range makes the bar a busy indicator, since a send reports no progress.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(28, 6);
    busy_->setAccessibleName(tr("Sending"));
    line->addWidget(busy_);
    line->addStretch();
    cancel_ = new QPushButton(tr("Cancel"), bar);
    // An auto-default button in a dialog becomes the default while focused. Turning that off keeps
    // Return on Invite.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &InvitePeopleView::dismiss);
    line->addWidget(cancel_);
    invite_ = new QPushButton(tr("Invite"), bar);
    invite_->setDefault(true);
    connect(invite_, &QPushButton::clicked, this, &InvitePeopleView::send);
    line->addWidget(invite_);
    return bar;
}

// appear runs at the first show only; repeating it at a later show could pick another role or take
// a newer prefill over the user's tokens.
void InvitePeopleView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!appeared_) {
        appeared_ = true;
        appear();
    }
}

void InvitePeopleView::appear()
{
    if (!state_) {
        return;
    }
    const QStringList& grantable = state_->sheet().grantable;
    // Keeps role_ if it may be granted, else prefers editor, then the first entry, then viewer for
    // an empty list. {"commenter", "viewer"} gives commenter.
    if (!grantable.contains(role_)) {
        if (grantable.contains(QStringLiteral("editor"))) {
            role_ = QStringLiteral("editor");
        } else {
            role_ = grantable.isEmpty() ? QStringLiteral("viewer") : grantable.front();
        }
    }
    // The prefill is copied and then cleared in the state, so the next sheet does not start with
    // the same invitees.
    if (!state_->invitePrefill().isEmpty()) {
        tokens_ = state_->invitePrefill();
        state_->setInvitePrefill({});
    }
    drawRoles();
    redraw();
}

// The entries are rebuilt only when the roles differ from those in the box, because redraw comes
// here on every keystroke.
void InvitePeopleView::drawRoles()
{
    const QStringList grantable = state_ ? state_->sheet().grantable : QStringList();
    QStringList shown;
    for (int i = 0; i < rolePicker_->count(); ++i) {
        shown.append(rolePicker_->itemData(i).toString());
    }
    if (shown != grantable) {
        rolePicker_->clear();
        for (const QString& role : grantable) {
            rolePicker_->addItem(SharingSheet::verb(role), role);
        }
    }
    // A role outside the list gives index -1, which leaves the box blank while role_ keeps its
    // value.
    rolePicker_->setCurrentIndex(static_cast<int>(grantable.indexOf(role_)));
}

void InvitePeopleView::setTokens(QList<Token> tokens)
{
    if (tokens == tokens_) {
        return;
    }
    tokens_ = std::move(tokens);
    redraw();
}

void InvitePeopleView::setTyped(QString typed)
{
    if (typed == typed_) {
        return;
    }
    typed_ = std::move(typed);
    redraw();
}

// Everything the sheet shows, read again from its values, as often as they
// change: a keystroke reads the suggestions and sizes the field.
void InvitePeopleView::redraw()
{
    if (!state_) {
        return;
    }
    // Read once and passed on, so the field, the rows, the Invite button and the height agree on
    // one list.
    const std::vector<InviteSuggestion> suggestions = state_->inviteSuggestions();
    field_->update(QList<InviteSuggestion>(suggestions.begin(), suggestions.end()));
    drawRoles();
    drawProblems();
    // Looks at tokens alone: an agent's name still being typed does not bring up the note.
    const bool agentChosen = std::any_of(tokens_.cbegin(), tokens_.cend(),
        [](const Token& token) { return token.kind == Token::Kind::agent; });
    agentNote_->setVisible(role_ == QStringLiteral("admin") && agentChosen);
    drawSuggestions(suggestions);
    invite_->setEnabled(!sending_ && !pendingTokens(suggestions).isEmpty());
    busy_->setVisible(sending_);
    // The size is fixed to the counts just drawn, so the user can't resize the sheet, and one more
    // problem makes it 20 taller until the cap.
    setFixedSize(sheetWidth, heightFor(static_cast<int>(problems_.size()), static_cast<int>(suggestions.size())));
}

void InvitePeopleView::drawProblems()
{
    // The sizes are compared first because std::equal walks problems_ by the number of labels and
    // would run past its end if there were fewer sentences.
    if (static_cast<qsizetype>(problemLabels_.size()) == problems_.size()
        && std::equal(problemLabels_.begin(), problemLabels_.end(), problems_.begin(),
            [](const QLabel* label, const QString& sentence) { return label->text() == sentence; })) {
        return;
    }
    for (QLabel* label : problemLabels_) {
        // Deleting a label also takes it out of footer_, so the insert positions below start again
        // from 0.
        delete label;
    }
    problemLabels_.clear();
    for (const QString& sentence : std::as_const(problems_)) {
        QLabel* label = plainLabel(sentence, agentNote_->parentWidget());
        label->setWordWrap(true);
        label->setFont(kit::SystemFonts::plain(11, QFont::Normal));
        tint(label, QPalette::WindowText, problemRed);
        // The number of labels already placed is the next index, which keeps the sentences in
        // order and above the agents' note.
        footer_->insertWidget(static_cast<int>(problemLabels_.size()), label);
        problemLabels_.push_back(label);
    }
}

void InvitePeopleView::drawSuggestions(const std::vector<InviteSuggestion>& suggestions)
{
    suggestedSection_->setVisible(!suggestions.empty());
    rows_->draw(suggestions);
}

// Uses state_ unchecked: rows are made while redraw draws them, after it has found the state
// alive.
SuggestionRow* InvitePeopleView::makeRow()
{
    auto* row = new SuggestionRow(state_->model(), suggestedSection_);
    connect(row, &SuggestionRow::toggled, this, &InvitePeopleView::toggle);
    return row;
}

std::vector<SuggestionRow*> InvitePeopleView::suggestionRows() const
{
    return rows_->rows();
}

// Changes nothing, so redraw can call it to decide whether Invite is enabled. Duplicates are kept,
// and a piece that reads as no token is dropped.
QList<InviteTokens::Token> InvitePeopleView::pendingTokens(const std::vector<InviteSuggestion>& suggestions) const
{
    const QList<InviteSuggestion> known(suggestions.begin(), suggestions.end());
    QList<Token> pending = tokens_;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString& piece : typed_.split(separators, Qt::SkipEmptyParts)) {
        if (const std::optional<Token> token = InviteTokens::token(piece, known)) {
            pending.append(*token);
        }
    }
    return pending;
}

// Builds the token the same way as the row's mark does, so a row shown as added is one whose click
// removes it.
void InvitePeopleView::toggle(const InviteSuggestion& suggestion)
{
    const Token token = InviteTokens::token(suggestion);
    if (tokens_.contains(token)) {
        tokens_.removeAll(token);
    } else {
        tokens_.append(token);
    }
    redraw();
}

void InvitePeopleView::send()
{
    if (!state_ || sending_) {
        return;
    }
    const QList<Token> list = pendingTokens(state_->inviteSuggestions());
    if (list.isEmpty()) {
        return;
    }
    // Set before the call starts, because an answer that is ready at once runs finish inside
    // runSend; setting it afterwards would leave the sheet busy for good.
    sending_ = true;
    problems_.clear();
    redraw();
    // The returned task is dropped on purpose: a QCoro task runs on without its handle.
    runSend(this, state_->invite(list, role_), list);
}

// Static, with its parameters taken by value, so that the coroutine's frame owns what it needs
// after the sheet is deleted.
QCoro::Task<void> InvitePeopleView::runSend(QPointer<InvitePeopleView> self,
    QCoro::Task<std::vector<SharingState::Problem>> call, QList<Token> sent)
{
    std::vector<SharingState::Problem> problems;
    try {
        problems = co_await std::move(call);
    } catch (...) {
        // Nothing the user typed is lost: every invitee stays, with why.
        for (const Token& token : sent) {
            // current_exception is valid here because the loop runs inside the handler. One
            // failure of the whole call gives a sentence to each invitee sent.
            problems.push_back({token, InviteTokens::message(token, std::current_exception())});
        }
    }
    // Null once the sheet has been deleted, so a late answer ends here.
    if (self) {
        self->finish(std::move(problems));
    }
}

void InvitePeopleView::finish(std::vector<SharingState::Problem> problems)
{
    sending_ = false;
    if (problems.empty()) {
        dismiss();
        return;
    }
    // The failed invitees replace the whole list, token and sentence in the same order; those that
    // went through leave the field.
    tokens_.clear();
    problems_.clear();
    for (const SharingState::Problem& problem : problems) {
        tokens_.append(problem.token);
        problems_.append(problem.sentence);
    }
    // Typed pieces that failed are tokens by now, so keeping the text would send them twice.
    typed_.clear();
    // The field shows what was typed even when the failed tokens are those
    // it last reported: it is written afresh, without the typed text.
    field_->forgetReported();
    redraw();
}

void InvitePeopleView::dismiss()
{
    if (closing_) {
        return;
    }
    // Set before setInviting, whose signal leads back here, and before close, whose closeEvent
    // checks it.
    closing_ = true;
    if (state_ && state_->inviting()) {
        state_->setInviting(false);
    }
    close();
}

// Escape reaches a dialog as reject, so it too ends the state's inviting.
void InvitePeopleView::reject()
{
    dismiss();
}

// The dialog's own close would reject, which dismisses again.
void InvitePeopleView::closeEvent(QCloseEvent* event)
{
    // A close that did not come through dismiss, such as one from the window system, does the same
    // bookkeeping here but must not call close again.
    if (!closing_) {
        closing_ = true;
        if (state_ && state_->inviting()) {
            state_->setInviting(false);
        }
    }
    event->accept();
}

} // namespace tf::app
