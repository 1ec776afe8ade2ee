/*
 * Builds the fixed-size sign-in window, redraws it from the controller's state and places its
 * column and footer by hand. The constructor calls build(), which makes the views, wires the root
 * view's callbacks and renders for the first time. After that a change is made by setting members
 * such as `step` or `problem` and calling render(), which sets texts, visibility and colours and
 * then ends in placeAll(). Closing the window raises generation_, and the checks handed out by
 * keep() compare against it, so work begun before the close can tell that it is out of date.
 */
#include "app/signin/SignInWindowController.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/signin/BrowserAuthSession.h"
#include "app/signin/FilledButton.h"
#include "app/signin/QuietLink.h"
#include "app/signin/SignInArt.h"
#include "app/signin/SignInInk.h"
#include "app/signin/SignInRootView.h"
#include "app/signin/TextInk.h"
#include "app/views/controls/Hairline.h"
#include "core/net/UserFacingError.h"
#include "core/themes/Appearance.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/text/PlainToolTip.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace tf::app {
namespace {

constexpr int windowWidth = 760;
constexpr int windowHeight = 480;
constexpr int artWidth = 380;
// The middle of the half beside the art: (380 + 760) / 2. It has to be changed together with the
// two widths above.
constexpr int columnCentre = 570;
constexpr int footerBottom = 24;
// The footer keeps this far from the art and from the window's edge.
constexpr int footerMargin = 16;

QString colorName(const QColor& color)
{
    // Style sheets read the eight-digit form as #AARRGGBB, so a translucent colour keeps its
    // alpha; the default name() would drop it.
    return color.name(QColor::HexArgb);
}

// A field's rounded bezel in the window's colours; the ring shows focus. On
// the fields alone: a sheet on a container would take over the palettes of
// the labels beside them.
void styleField(QWidget* field, const Palette& palette, const SignInInk& ink)
{
    const ColorSet::Colors& c = palette.colors;
    // On focus the border grows from 1 to 2 pixels and the padding shrinks from 10 to 9, so the
    // text stays 11 pixels from the edge and does not jump. The background is the form's colour,
    // 15 percent lighter in a dark window; a factor of 100 leaves it unchanged.
    field->setStyleSheet(QStringLiteral(
        "QLineEdit, QComboBox { border: 1px solid %1; border-radius: 8px; padding: 0 10px; background: %2; color: %3; "
        "selection-background-color: %4; selection-color: %5; }"
        "QLineEdit:focus, QComboBox:focus { border: 2px solid %4; padding: 0 9px; }"
        "QComboBox QAbstractItemView { background: %2; color: %3; selection-background-color: %4; "
        "selection-color: %5; }")
                             .arg(colorName(themeColor(c.borderBase)), colorName(ink.form.lighter(palette.colors.dark ? 115 : 100)),
                                 colorName(themeColor(c.fgPrimary)), colorName(themeColor(c.solidBase)),
                                 colorName(themeColor(c.onSolid))));
}

// Lays out again, from the outside in, everything below `widget` whose
// views were shown or hidden since the last pass.
void relayout(QWidget* widget)
{
    if (QLayout* layout = widget->layout()) {
        // Drops the cached size hints; without this activate() could settle for sizes from before
        // a view was shown or hidden.
        layout->invalidate();
        layout->activate();
    }
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() asks whether the child itself was hidden. isVisible() would be false for
        // every child until the window is on screen, and the first layout would skip them all.
        if (child->layout() && !child->isHidden()) {
            relayout(child);
        }
    }
}

} // namespace

// Hides QObject::tr(). The class has no Q_OBJECT macro and so no translation context of its own;
// texts are looked up under this fixed one.
QString SignInWindowController::tr(const char* text)
{
    return QCoreApplication::translate("SignInWindow", text);
}

QString SignInWindowController::codeNoteFor(const QString& address)
{
    return tr("We emailed a code to %1.").arg(address);
}

QString SignInWindowController::devCodeNote()
{
    return tr("Development server: the code is filled in.");
}

SignInWindowController::Calls SignInWindowController::Calls::real()
{
    Calls calls;
    calls.requestCode = &Account::requestCode;
    calls.verify = &Account::verify;
    calls.guest = &Account::guest;
    calls.options = &EmailAuth::signInOptions;
    calls.finishWeb = &EmailAuth::finishAppleWebSignIn;
    return calls;
}

SignInWindowController::SignInWindowController(Setup setup) : setup_(std::move(setup))
{
    Q_ASSERT(setup_.secrets);
    // A factory set by the caller, such as a test's, is kept; only an empty one is replaced.
    if (!setup_.webSessions) {
        setup_.webSessions = [] { return std::make_unique<BrowserAuthSession>(); };
    }
    build();
}

// Defined here, where SignInRootView is a complete type. The header only declares it, and
// unique_ptr needs the full type to delete it.
SignInWindowController::~SignInWindowController() = default;

QWidget* SignInWindowController::window() const
{
    return window_.get();
}

void SignInWindowController::build()
{
    window_ = std::make_unique<SignInRootView>();
    // Set before the build steps, which use `root` as the parent of the art, the column and the
    // footer.
    root = window_.get();
    root->setWindowTitle(tr("Sign in to Tallyforge"));
    root->setFixedSize(windowWidth, windowHeight);
    // window_ owns the root view, so Qt must not delete it on close as well; the closed window can
    // also be shown again.
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    root->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    buildFields();
    buildServerRows();
    buildForms();

    // Becomes null once the controller is gone, and the callbacks below then do nothing.
    QPointer<SignInWindowController> self(this);
    root->onAppearanceChange = [self] {
        if (self) {
            self->render();
        }
    };
    root->onReturn = [self] {
        if (self) {
            self->pressDefault();
        }
    };
    root->onClose = [self] {
        if (self) {
            // Requests still running belong to the window that was.
            ++self->generation_;
            // Work of the old generation may no longer touch the window, so the buttons are
            // enabled here instead of being left to it.
            self->webSession.reset();
            self->button->setEnabled(true);
            self->codeButton->setEnabled(true);
            self->tryButton->setEnabled(true);
        }
    };
    // offersApple is still false at this point, so the "or" row and the Apple buttons start out
    // hidden.
    render();
    refreshOptions();
    email->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Takes the window's own centre from that of the usable screen area. For an area of 1920
        // by 1080 at the origin that is (959, 539) - (379, 239), which puts the window at (580,
        // 300).
        root->move(screen->availableGeometry().center() - root->rect().center());
    }
}

// Return goes through click() rather than straight to the handler, because click() does nothing on
// a disabled button. A step whose button is disabled therefore cannot be sent again from the
// keyboard.
void SignInWindowController::pressDefault()
{
    if (std::holds_alternative<EmailStep>(step)) {
        button->click();
    } else if (std::holds_alternative<CodeStep>(step)) {
        codeButton->click();
    } else {
        nameButton->click();
    }
}

bool SignInWindowController::isDark() const
{
    return kit::ApplicationPalette::isDark(root->palette());
}

Account::Keep SignInWindowController::keep() const
{
    QPointer<const SignInWindowController> self(this);
    // Copied when the request starts, not read when the check runs. A request begun in generation
    // 3 asks for 3 for good; after a close the window is at 4 and the check gives false. It also
    // gives false once the controller is gone.
    const std::uint64_t generation = generation_;
    return [self, generation] { return self && self->current(generation); };
}

void SignInWindowController::setProblem(const QString& text)
{
    // An empty text takes the status line away, since render() hides it then.
    problem = text;
    render();
}

void SignInWindowController::showFailure(const std::exception_ptr& error)
{
    // The shared wording redacts tokens and never shows a reply's body.
    setProblem(UserFacingError::words(error));
}

void SignInWindowController::render()
{
    // The forms are the last views to be built; before that there is nothing to draw.
    if (!emailForm) {
        return;
    }
    renderColors();
    emailForm->setVisible(std::holds_alternative<EmailStep>(step));
    codeForm->setVisible(std::holds_alternative<CodeStep>(step));
    nameForm->setVisible(std::holds_alternative<NameStep>(step));
    if (const auto* code = std::get_if<CodeStep>(&step)) {
        codeNote->setText(code->note);
    }
    orRow->setVisible(offersApple);
    status->setText(problem);
    status->setVisible(!problem.isEmpty());
    const bool dark = isDark();
    appleButton->setVisible(offersApple && !dark);
    appleButtonDark->setVisible(offersApple && dark);
    // While a web session waits, neither button can start a second one, and the cancel link is
    // shown instead.
    appleButton->setEnabled(!webSession);
    appleButtonDark->setEnabled(!webSession);
    cancelWeb->setVisible(offersApple && webSession != nullptr);
    renderServers();
    // Has to come last: the texts and visibility set above decide the size hints that the
    // placement reads.
    placeAll();
}

void SignInWindowController::renderColors()
{
    const Palette palette = Palette::make(Appearance::defaultAppearance(), isDark());
    // Colours and the fields' sheet change only with the look.
    if (palette.drawnKey() == drawnKey_) {
        return;
    }
    // From here on nothing is coloured again until the key changes, so a view added after the
    // first render would have to be coloured by whoever adds it.
    drawnKey_ = palette.drawnKey();
    art->setThemePalette(palette);
    const SignInInk ink = SignInInk::make(palette);
    const ColorSet::Colors& c = palette.colors;
    root->setGround(ink.form);
    for (QLabel* heading : headings) {
        setTextInk(heading, themeColor(c.fgPrimary));
    }
    for (QLabel* label : quiet) {
        setTextInk(label, ink.secondary);
    }
    setTextInk(orLabel, ink.tertiary);
    for (QLabel* dot : dots) {
        setTextInk(dot, ink.tertiary);
    }
    for (Hairline* rule : orRules) {
        rule->setColor(themeColor(c.borderBase));
    }
    setTextInk(status, themeColor(c.fgDanger));
    for (QuietLink* link : {tryButton, moreServers, otherEmail, skipName, cancelWeb}) {
        link->setInk(ink.secondary);
    }
    for (FilledButton* filled : {button, codeButton, nameButton}) {
        filled->setFill(themeColor(c.solidBase));
        filled->setPressedFill(themeColor(c.solidHover));
        filled->setInk(themeColor(c.onSolid));
    }
    // The Apple pair keeps fixed black and white and does not follow the theme's colours.
    appleButton->setFill(Qt::black);
    appleButton->setPressedFill(QColor(0x33, 0x33, 0x33));
    appleButton->setInk(Qt::white);
    appleButtonDark->setFill(Qt::white);
    appleButtonDark->setPressedFill(QColor(0xDD, 0xDD, 0xDD));
    appleButtonDark->setInk(Qt::black);
    for (QWidget* field : std::initializer_list<QWidget*>{email, codeField, nameField, server, serverPicker}) {
        styleField(field, palette, ink);
    }
}

// Moves "Try it without an account" to a line of its own above the rest,
// or back in front of it; on a line of its own it needs no dot after it.
void SignInWindowController::setFooterLines(int lines)
{
    // The link may be on either line, so it is taken off both; removeWidget() does nothing on a
    // layout that does not hold the view. The views keep their parent and only leave the layout.
    footerLines_[0]->removeWidget(tryButton);
    footerLines_[1]->removeWidget(tryButton);
    footerLines_[1]->removeWidget(dots[0]);
    if (lines == 2) {
        footerLines_[0]->insertWidget(1, tryButton, 0, Qt::AlignVCenter);
        // The dot is in no layout now and would otherwise stay painted at its old place.
        dots[0]->hide();
    } else {
        // Index 1 is just after the opening stretch, so the link and its dot are back in front of
        // the server summary.
        footerLines_[1]->insertWidget(1, tryButton, 0, Qt::AlignVCenter);
        footerLines_[1]->insertWidget(2, dots[0], 0, Qt::AlignVCenter);
    }
}

// The footer stays within the column's half of the window: on one line
// when it fits, else on two, a long server address shortened last.
void SignInWindowController::placeFooter()
{
    const int left = artWidth + footerMargin;
    // With the present sizes `left` is 380 + 16 = 396 and `room` is 760 - 16 - 396 = 348.
    const int room = std::max(0, root->width() - footerMargin - left);
    // Every pass starts from one line, so a footer that was split earlier goes back to one line
    // when it fits again.
    setFooterLines(1);
    relayout(footer_);
    if (footer_->sizeHint().width() > room) {
        setFooterLines(2);
        relayout(footer_);
    }
    const QSize wanted = footer_->sizeHint();
    const int width = std::min(wanted.width(), room);
    // Centred under the column, then kept inside the room. A width of 300 gives 570 - 150 = 420;
    // the full 348 gives 396, exactly the left limit. Since `width` never exceeds `room`, the
    // upper bound cannot fall below the lower one.
    const int x = std::clamp(columnCentre - width / 2, left, left + room - width);
    footer_->setGeometry(x, root->height() - footerBottom - wanted.height(), width, wanted.height());
    // The footer has its final width only now, so its lines are laid out once more to fit it.
    relayout(footer_);
    serverSummary->setToolTip(kit::plainToolTip(serverSummary->text()));
}

void SignInWindowController::placeAll()
{
    art->setGeometry(0, 0, artWidth, root->height());
    // The footer goes first because the column is centred in the height above it. With a footer 20
    // high its top is at 480 - 24 - 20 = 436, and a column 300 high starts at (436 - 300) / 2 =
    // 68. A column taller than that space starts at 0.
    placeFooter();
    const int footerTop = footer_->y();
    const QSize column = column_->sizeHint();
    column_->setGeometry(columnCentre - column.width() / 2, std::max(0, (footerTop - column.height()) / 2), column.width(),
        column.height());
    relayout(column_);
}

} // namespace tf::app
