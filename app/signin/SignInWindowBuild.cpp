// The sign-in window's views, made once: fields, buttons, links, the three
// step forms, the column and the footer.
#include "app/signin/SignInWindowController.h"

#include "app/signin/FilledButton.h"
#include "app/signin/QuietLink.h"
#include "app/signin/SignInArt.h"
#include "app/signin/SignInRootView.h"
#include "app/signin/TopDownLayout.h"
#include "app/views/controls/Hairline.h"
#include "kit/desktop/SystemFonts.h"
#include "kit/text/ElidedLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tf::app {
namespace {

// Fields, buttons, wrapped texts and the "or" row all take this width, so their left and right
// edges line up in the column.
constexpr int controlWidth = 300;
constexpr int fieldHeight = 32;

// The placeholder doubles as the accessible name. A field whose placeholder is an example rather
// than a description has to be given its own name afterwards, as buildFields() does for `server`.
QLineEdit* makeField(const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(kit::SystemFonts::plain(14, QFont::Normal));
    field->setFixedSize(controlWidth, fieldHeight);
    return field;
}

QLabel* makeLabel(const QString& text, int size, QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(text);
    // Left to itself, QLabel guesses the format and would render text that looks like markup. The
    // status line and the code note are filled at run time, so their characters have to show as
    // they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::SystemFonts::plain(size, weight));
    return label;
}

QLabel* makeWrapping(const QString& text)
{
    QLabel* label = makeLabel(text, 12);
    label->setWordWrap(true);
    // Wrapped text has no height of its own until its width is known; fixing the width lets the
    // layout work out how many lines it takes.
    label->setFixedWidth(controlWidth);
    return label;
}

FilledButton* makeButton(const QString& title)
{
    auto* filled = new FilledButton(title);
    filled->setFixedWidth(controlWidth);
    return filled;
}

// setLayout() makes the new widget the owner of the layout and the parent of the views in it. The
// widget itself still has no parent, so the caller must put it into another layout or parent it,
// as buildForms() does with column_.
QWidget* stackOf(TopDownLayout* layout)
{
    auto* widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

} // namespace

// Makes the views that buildForms() later places, so it has to run first. Most of them have no
// parent yet and get one only when a layout takes them in; `art` is the exception and needs `root`
// to exist already.
void SignInWindowController::buildFields()
{
    email = makeField(tr("Email"));
    codeField = makeField(tr("6-digit code"));
    nameField = makeField(tr("Your name"));
    server = makeField(tr("https://tallyforge.example.org"));
    server->setAccessibleName(tr("Server address"));

    button = makeButton(tr("Email me a code"));
    codeButton = makeButton(tr("Sign in"));
    nameButton = makeButton(tr("Continue"));
    // Passing `this` as the context ends each connection with the controller, so a late click
    // cannot reach a destroyed one.
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { sendCode(); });
    QObject::connect(codeButton, &QAbstractButton::clicked, this, [this] { verifyCode(); });
    QObject::connect(nameButton, &QAbstractButton::clicked, this, [this] { saveName(); });
    appleButton = makeButton(tr("Sign in with Apple"));
    appleButtonDark = makeButton(tr("Sign in with Apple"));
    // Both drawn buttons start the same sign-in; render() shows at most one of them, by whether
    // the window is dark.
    for (FilledButton* apple : {appleButton, appleButtonDark}) {
        QObject::connect(apple, &QAbstractButton::clicked, this, [this] { signInWithApple(); });
    }

    // Starts empty and hidden; render() copies `problem` into it and shows it only while there is
    // something to say.
    status = makeWrapping(QString());
    status->hide();
    newHere = makeWrapping(tr("New here? Signing in makes your account."));
    codeNote = makeWrapping(QString());
    nameNote = makeWrapping(tr("People you share lists with see this name. You can change it in Settings."));
    // A long server address gives way before the footer leaves the window.
    serverSummary = new kit::ElidedLabel;
    serverSummary->setFont(kit::SystemFonts::plain(12, QFont::Normal));
    orLabel = makeLabel(tr("or"), 12);
    // The loop variable is a reference to the pointer, so the new label lands in the array; a
    // plain pointer would leave the array null.
    for (QLabel*& dot : dots) {
        dot = makeLabel(QStringLiteral("\u2022"), 12);
    }
    // renderColors() gives everything in this list the secondary ink. A quiet label left out of it
    // would not follow a change of look.
    quiet = {newHere, codeNote, serverSummary, nameNote};

    skipName = new QuietLink(tr("Skip for now"));
    otherEmail = new QuietLink(tr("Use another email"));
    cancelWeb = new QuietLink(tr("Cancel Sign in with Apple"));
    tryButton = new QuietLink(tr("Try it without an account"));
    tryButton->setToolTip(
        tr("Add your email later to share lists and use other devices. Until then, signing out deletes what's in it."));
    moreServers = new QuietLink;
    moreServers->setToolTip(tr("Sign in to a server you or your friends run yourselves."));
    QObject::connect(skipName, &QAbstractButton::clicked, this, [this] { skipNaming(); });
    QObject::connect(otherEmail, &QAbstractButton::clicked, this, [this] { useOtherEmail(); });
    QObject::connect(cancelWeb, &QAbstractButton::clicked, this, [this] { cancelWebSignIn(); });
    QObject::connect(tryButton, &QAbstractButton::clicked, this, [this] { tryIt(); });
    QObject::connect(moreServers, &QAbstractButton::clicked, this, [this] { showServers(); });

    for (Hairline*& rule : orRules) {
        rule = new Hairline;
    }
    auto* rowLayout = new QHBoxLayout;
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    // Equal stretch for the rules and none for the label keeps the word centred. With 300 pixels,
    // two gaps of 10 and a label 20 wide, 260 are left over and each rule gets 130.
    rowLayout->addWidget(orRules[0], 1, Qt::AlignVCenter);
    rowLayout->addWidget(orLabel, 0);
    rowLayout->addWidget(orRules[1], 1, Qt::AlignVCenter);
    orRow = new QWidget;
    orRow->setLayout(rowLayout);
    orRow->setFixedWidth(controlWidth);

    // The order matters: buildForms() takes index 0 for the e-mail step, 1 for the code step and 2
    // for the name step.
    headings = {makeLabel(tr("Sign in"), 22, QFont::Bold), makeLabel(tr("Check your email"), 22, QFont::Bold),
        makeLabel(tr("What should we call you?"), 22, QFont::Bold)};
    // A direct child of the root that is in no layout; placeAll() sets its geometry.
    art = new SignInArt(root);
}

void SignInWindowController::buildServerRows()
{
    choices = ServerChoice::choices(false, std::nullopt);
    serverPicker = new QComboBox;
    serverPicker->setAccessibleName(tr("Server"));
    serverPicker->setFont(kit::SystemFonts::plain(14, QFont::Normal));
    serverPicker->setFixedSize(controlWidth, fieldHeight);
    // Rows are added in the order of `choices`, so a picker index is also an index into that list.
    // Sorting or filtering one without the other would break the lookup below.
    for (ServerChoice choice : choices) {
        serverPicker->addItem(choice.title());
    }
    const ServerChoice::Initial initial = ServerChoice::initial(setup_.serverPreset, false, std::nullopt);
    // indexOf() gives -1 for a choice that is not in the list, and -1 would leave the picker with
    // nothing selected. The max turns it into 0, the first row.
    serverPicker->setCurrentIndex(std::max(0, int(choices.indexOf(initial.choice))));
    server->setText(initial.other);
    auto* rows = new TopDownLayout(nullptr, 8);
    rows->addView(serverPicker);
    rows->addView(server);
    serverRows = stackOf(rows);
    // Connected last on purpose: adding the first item and setting the index both emit this
    // signal, and serverChoiceChanged() would otherwise run while the rows are still being set up.
    QObject::connect(serverPicker, &QComboBox::currentIndexChanged, this, [this] { serverChoiceChanged(); });
}

// Needs the views of buildFields() and the rows of buildServerRows(), so it runs after both. The
// three step forms share one column, and render() shows the one that matches `step`.
void SignInWindowController::buildForms()
{
    auto* emailLayout = new TopDownLayout(nullptr, 12);
    emailLayout->addView(headings[0], 18);
    emailLayout->addView(email);
    emailLayout->addView(button);
    emailLayout->addView(orRow);
    emailLayout->addView(appleButton, 16);
    emailLayout->addView(appleButtonDark, 16);
    emailLayout->addView(cancelWeb);
    emailLayout->addView(newHere, 18);
    emailLayout->addView(serverRows);
    emailForm = stackOf(emailLayout);

    auto* codeLayout = new TopDownLayout(nullptr, 12);
    codeLayout->addView(headings[1], 18);
    codeLayout->addView(codeNote, 18);
    codeLayout->addView(codeField);
    codeLayout->addView(codeButton, 16);
    codeLayout->addView(otherEmail);
    codeForm = stackOf(codeLayout);

    auto* nameLayout = new TopDownLayout(nullptr, 12);
    nameLayout->addView(headings[2], 18);
    nameLayout->addView(nameNote, 18);
    nameLayout->addView(nameField);
    nameLayout->addView(nameButton, 16);
    nameLayout->addView(skipName);
    nameForm = stackOf(nameLayout);

    auto* columnLayout = new TopDownLayout(nullptr, 12);
    columnLayout->addView(emailForm);
    columnLayout->addView(codeForm);
    columnLayout->addView(nameForm);
    // Below all three forms, so a problem appears under whichever step is showing.
    columnLayout->addView(status);
    column_ = stackOf(columnLayout);
    // The column is in no layout of the root; placeAll() centres it by hand from its size hint.
    column_->setParent(root);

    auto* footerLayout = new QVBoxLayout;
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(4);
    for (QHBoxLayout*& line : footerLines_) {
        line = new QHBoxLayout;
        line->setSpacing(8);
        // The two stretches centre whatever stands between them. setFooterLines() counts on the
        // first one being at index 0, which makes 1 the first place for a view.
        line->addStretch(1);
        line->addStretch(1);
        footerLayout->addLayout(line);
    }
    for (QWidget* part : std::initializer_list<QWidget*>{tryButton, dots[0], serverSummary, dots[1], moreServers}) {
        // count() - 1 is the index of the closing stretch, so each part goes in just before it and
        // the order is kept. The line starts with 2 items: tryButton goes in at 1, the first dot
        // at 2, and so on up to moreServers at 5.
        footerLines_[1]->insertWidget(footerLines_[1]->count() - 1, part, 0, Qt::AlignVCenter);
    }
    footer_ = new QWidget(root);
    footer_->setLayout(footerLayout);

    // Tab follows the page from the top; hidden views are passed over.
    const std::initializer_list<QWidget*> order{email, button, appleButton, appleButtonDark, cancelWeb, serverPicker, server,
        codeField, codeButton, otherEmail, nameField, nameButton, skipName, tryButton, moreServers};
    // Each pass links a view to the one before it, and the first has none. Qt wants both views in
    // the same window, so this comes after the column and the footer have been given the root as
    // parent.
    QWidget* previous = nullptr;
    for (QWidget* next : order) {
        if (previous) {
            QWidget::setTabOrder(previous, next);
        }
        previous = next;
    }
}

} // namespace tf::app
