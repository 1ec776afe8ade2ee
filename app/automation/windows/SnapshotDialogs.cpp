/*
 * Answers the dialogs of a scripted run from a queue kept in one shared State. handle fills that
 * state from script actions: queue adds button titles and starts a repeating timer, while a text
 * to type waits in pendingText. A tick finds the front dialog, reads its texts, types, takes a
 * picture, records a Seen entry and presses the button, using up at most one answer. Apart from
 * that, watch connects observers that write to noticed and answer nothing.
 */
#include "app/automation/windows/SnapshotDialogs.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/steps/AddEmailStep.h"
#include "app/window/MainWindowController.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/drawing/Pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

namespace tf::app::SnapshotDialogs {

namespace {

// A tick takes one answer, so three queued titles need three ticks, 750 ms or more.
constexpr int tickMs = 250;
// A hidden text is shown as this, whatever its length; an empty one stays empty.
const QString mask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

// A queued button title, and the sheets up when it was queued.
struct Answer {
    QString title;
    // Guarded pointers, so a sheet destroyed since then turns null and cannot be mistaken for a
    // new widget at the same address.
    QList<QPointer<QWidget>> standing;
};

struct State {
    std::vector<Seen> seen;
    QStringList noticed;
    QList<Answer> answers;
    // Stays set until a tick meets a dialog with an editable field; a newer text replaces one not
    // yet typed. An empty text is still a text and clears the field.
    std::optional<QString> pendingText;
    QString shotPath;
    QPointer<QTimer> timer;
    std::vector<QMetaObject::Connection> observers;
};

State& state()
{
    static State shared;
    return shared;
}

template <typename Wanted>
void collect(QWidget* view, const std::function<bool(QWidget*)>& take, QList<Wanted*>& into)
{
    if (!view) {
        return;
    }
    // The cast is unchecked, so the predicate must accept nothing that is not a Wanted.
    if (take(view)) {
        into.append(static_cast<Wanted*>(view));
    }
    for (QObject* child : view->children()) {
        // Child windows are passed over, so the texts and buttons of a sheet are not taken for
        // those of the window that owns it.
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) {
            collect(static_cast<QWidget*>(child), take, into);
        }
    }
}

bool isTextField(QWidget* view)
{
    return qobject_cast<QLabel*>(view) || qobject_cast<QLineEdit*>(view);
}

bool isButton(QWidget* view)
{
    return qobject_cast<QAbstractButton*>(view);
}

QString className(const QWidget* window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    // "tf::app::SharePanel" becomes "SharePanel". Without a colon lastIndexOf gives -1, and the
    // whole name is kept.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// A window-modal dialog showing on `window`.
QWidget* sheetOn(const QWidget* window)
{
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        // The parent may be any widget inside the window, so its top-level window is compared
        // rather than the parent itself.
        if (candidate != window && candidate->isVisible() && candidate->windowModality() == Qt::WindowModal &&
            candidate->parentWidget() && candidate->parentWidget()->window() == window) {
            return candidate;
        }
    }
    return nullptr;
}

bool isSheet(const QWidget* window)
{
    return window->windowModality() == Qt::WindowModal && window->parentWidget();
}

// A sheet that has a sheet of its own hands the clicks to that one.
QWidget* topmostSheet(QWidget* sheet)
{
    while (QWidget* over = sheetOn(sheet)) {
        sheet = over;
    }
    return sheet;
}

// The application-modal dialog, else the first window's sheet.
QWidget* frontDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The active modal widget can itself be a sheet. It is then left to the loop below, which
    // climbs to the uppermost sheet.
    if (modal && !isSheet(modal)) {
        return modal;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (QWidget* sheet = sheetOn(window)) {
            return topmostSheet(sheet);
        }
    }
    return nullptr;
}

void noticeActiveWindow(QWindow* handle)
{
    if (!handle) {
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The signal carries a QWindow, so the widget behind it is found by its handle. A dialog
        // that gains focus twice is noted twice.
        if (window->windowHandle() == handle && isDialog(window)) {
            state().noticed.append(describe(window));
            return;
        }
    }
}

void noticeSheet(QWidget* window)
{
    const QString title = window ? window->windowTitle() : QString();
    state().noticed.append(QStringLiteral("a sheet on \u201c") + title + QStringLiteral("\u201d"));
}

QAbstractButton* buttonTitled(QWidget* dialog, const QString& title)
{
    for (QAbstractButton* button : buttons(dialog)) {
        if (ScriptLookups::sameText(buttonTitle(button), title)) {
            return button;
        }
    }
    return nullptr;
}

void press(QWidget* dialog, const QString& answer)
{
    if (QAbstractButton* button = buttonTitled(dialog, answer)) {
        button->click();
        return;
    }
    // A sheet opened outside a modal loop stays for the next answer.
    auto* modal = qobject_cast<QDialog*>(dialog);
    // Ending the dialog makes its exec() return abortAnswer. The queued title is used up whether
    // or not a button matched.
    if (modal && !isSheet(dialog)) {
        modal->done(abortAnswer);
    }
}

QList<QPointer<QWidget>> sheetsUp()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && isSheet(window)) {
            out.append(window);
        }
    }
    return out;
}

// A sheet that was up before the answer and has no such button, such as the
// sharing window under a confirmation still to come, leaves the answer to a
// dialog the next steps raise.
bool isHeldFor(QWidget* dialog, const Answer& answer)
{
    // A sheet raised after the title was queued is not among the standing ones, so a title it
    // lacks is spent on it instead of being held.
    return isSheet(dialog) && answer.standing.contains(dialog) && !buttonTitled(dialog, answer.title);
}

} // namespace

void watch(kit::DialogPrompter* prompter)
{
    State& s = state();
    // The first call decides what is observed: after watch(nullptr), a prompter passed later stays
    // unconnected until resetForTest.
    if (!s.observers.empty()) {
        return;
    }
    s.observers.push_back(QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &noticeActiveWindow));
    if (prompter) {
        s.observers.push_back(QObject::connect(prompter, &kit::DialogPrompter::sheetBegins, qApp, &noticeSheet));
    }
}

QCoro::Task<bool> handle(QString action, QString argument, MainWindowController& controller, QString shotPath)
{
    if (action == QStringLiteral("answer")) {
        // "Keep||Delete" queues two titles. "||" queues none, though the picture path is still set
        // and the timer started.
        queue(argument.split(QLatin1Char('|'), Qt::SkipEmptyParts), shotPath);
        co_return true;
    }
    if (action == QStringLiteral("typeInDialog")) {
        state().pendingText = argument;
        co_return true;
    }
    if (action == QStringLiteral("addEmail")) {
        // Set before the step runs, so that the text is already waiting when a tick meets the
        // prompt.
        state().pendingText = argument;
        co_await AddEmailStep::run(QPointer<MainWindowController>(&controller), Clock::system());
        co_return true;
    }
    co_return false;
}

void queue(const QStringList& answers, const QString& shotPath)
{
    State& s = state();
    // Taken once per call, so all titles of one call share the same standing sheets.
    const QList<QPointer<QWidget>> standing = sheetsUp();
    for (const QString& title : answers) {
        s.answers.append(Answer{title, standing});
    }
    // The new path also applies to titles still waiting from earlier calls.
    s.shotPath = shotPath;
    if (s.timer) {
        return;
    }
    // A timer of the main thread fires in every nested event loop too.
    s.timer = new QTimer(qApp);
    s.timer->setInterval(tickMs);
    QObject::connect(s.timer, &QTimer::timeout, s.timer, &tick);
    s.timer->start();
}

void tick()
{
    State& s = state();
    if (s.answers.isEmpty()) {
        return;
    }
    QWidget* dialog = frontDialog();
    // Returning here uses up nothing, so the same answer is tried again at the next tick.
    if (!dialog || isHeldFor(dialog, s.answers.first())) {
        return;
    }
    const QList<QWidget*> fields = textFields(dialog);
    QLineEdit* editable = nullptr;
    QStringList labels;
    for (QWidget* field : fields) {
        // The first editable field is the one to type in. Further editable fields are neither
        // typed in nor recorded, while read-only fields count as labels.
        if (!editable && isEditableField(field)) {
            editable = static_cast<QLineEdit*>(field);
        } else if (!isEditableField(field) && !fieldText(field).isEmpty()) {
            labels.append(fieldText(field));
        }
    }
    // Read before typing, because the record has to hold what the dialog showed on its own.
    const QString fieldValue = editable ? fieldText(editable) : QString();
    if (s.pendingText && editable) {
        editable->setText(*s.pendingText);
        s.pendingText.reset();
    }
    // Numbers run on over the whole run: with two dialogs already seen, "run.png" gives
    // "run-dialog3.png". The picture is taken after typing, so it shows the typed text.
    kit::Pictures::renderPNG(dialog, picturePath(s.shotPath, int(s.seen.size()) + 1));
    const QString answer = s.answers.takeFirst().title;
    // Labels "Rename?", "A" and "B" give the title "Rename?" and the text "A" and "B" on two
    // lines. Without labels value(0) and mid(1) yield empty strings rather than failing.
    s.seen.push_back(Seen{labels.value(0), labels.mid(1).join(QLatin1Char('\n')), answer, fieldValue});
    // Pressing comes last, because the click runs the program's own handlers, which may close this
    // dialog or raise another.
    press(dialog, answer);
}

QStringList openDialogs()
{
    QList<QWidget*> found;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && isDialog(window)) {
            found.append(window);
        }
    }
    for (QWidget* window : windows) {
        QWidget* sheet = sheetOn(window);
        if (sheet && !found.contains(sheet)) {
            found.append(sheet);
        }
    }
    QStringList out;
    for (QWidget* window : found) {
        out.append(describe(window));
    }
    return out;
}

bool isDialog(const QWidget* window)
{
    // One match is enough. The class name catches panels that are neither a QDialog nor modal, and
    // as it is cut to its last part, an "Alert" in a namespace does not count.
    return window && (qobject_cast<const QDialog*>(window) || window->isModal() ||
                         window->windowModality() != Qt::NonModal || QApplication::activeModalWidget() == window ||
                         className(window).contains(QStringLiteral("Alert")));
}

QString describe(const QWidget* window)
{
    // The cast is needed because the walk hands out mutable widgets; nothing is changed through
    // them here.
    const QStringList shown = texts(const_cast<QWidget*>(window));
    return className(window) + QStringLiteral(": ") + (shown.isEmpty() ? window->windowTitle() : shown.first());
}

QStringList texts(QWidget* view)
{
    QStringList out;
    for (QWidget* field : textFields(view)) {
        const QString text = fieldText(field);
        if (!text.isEmpty()) {
            out.append(text);
        }
    }
    return out;
}

QList<QWidget*> textFields(QWidget* view)
{
    QList<QWidget*> out;
    collect<QWidget>(view, &isTextField, out);
    return out;
}

QList<QWidget*> textFields(const QList<QWidget*>& views)
{
    QList<QWidget*> out;
    for (QWidget* view : views) {
        out.append(textFields(view));
    }
    return out;
}

QList<QAbstractButton*> buttons(QWidget* view)
{
    QList<QAbstractButton*> out;
    collect<QAbstractButton>(view, &isButton, out);
    return out;
}

QList<QAbstractButton*> buttons(const QList<QWidget*>& views)
{
    QList<QAbstractButton*> out;
    for (QWidget* view : views) {
        out.append(buttons(view));
    }
    return out;
}

bool isEditableField(const QWidget* field)
{
    const auto* edit = qobject_cast<const QLineEdit*>(field);
    return edit && !edit->isReadOnly();
}

QString fieldText(const QWidget* field)
{
    if (const auto* label = qobject_cast<const QLabel*>(field)) {
        return label->text();
    }
    const auto* edit = qobject_cast<const QLineEdit*>(field);
    if (!edit) {
        return QString();
    }
    // Any echo mode but Normal is masked, so NoEcho and PasswordEchoOnEdit are covered along with
    // Password.
    if (edit->echoMode() != QLineEdit::Normal && !edit->text().isEmpty()) {
        return mask;
    }
    return edit->text();
}

QString buttonTitle(const QAbstractButton* button)
{
    const QString raw = button->text();
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A mark is skipped and the character after it taken as it is: "Save && &Close" reads
        // "Save & Close". A mark at the very end has nothing to underline and is kept, as in
        // "Cancel&".
        if (raw[i] == QLatin1Char('&') && i + 1 < raw.size()) {
            ++i;
        }
        out.append(raw[i]);
    }
    return out;
}

QString picturePath(const QString& shotPath, int number)
{
    const QString ending = QStringLiteral(".png");
    // The comparison minds case, so "s.PNG" is returned unchanged, and successive dialogs then
    // share that one path.
    if (!shotPath.endsWith(ending)) {
        return shotPath;
    }
    return shotPath.chopped(ending.size()) + QStringLiteral("-dialog") + QString::number(number) + ending;
}

const std::vector<Seen>& seen()
{
    return state().seen;
}

const QStringList& noticed()
{
    return state().noticed;
}

void resetForTest()
{
    State& s = state();
    // The connections have qApp as their context and would otherwise outlive the test that made
    // them.
    for (const QMetaObject::Connection& observer : s.observers) {
        QObject::disconnect(observer);
    }
    // The state does not own the timer. Dropping the pointer alone would leave the old timer
    // ticking beside the next one.
    delete s.timer;
    s = State{};
}

} // namespace tf::app::SnapshotDialogs
