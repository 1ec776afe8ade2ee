#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractButton;
class QWidget;

namespace tf::kit {
class DialogPrompter;
}

namespace tf::app {

class MainWindowController;

// Gets a scripted run past the dialogs the program raises: notes each one,
// answers it with the titles the script queued (typing a text first when
// asked), pictures it and records what it said. Process-wide state, never
// cleared, so the report covers the whole run. Main thread only.
namespace SnapshotDialogs {

// One answered dialog.
struct Seen {
    QString title;
    QString text;
    QString pressed;
    // The first editable field as the dialog showed it, before any typing.
    QString field;
    bool operator==(const Seen&) const = default;
};

// The answer that ends a modal dialog when no button has the queued title.
constexpr int abortAnswer = -1001;

// Starts noticing dialogs: a window becoming active that is a dialog, and
// every sheet `prompter` begins (none: windows only). A second call does
// nothing.
void watch(kit::DialogPrompter* prompter);

// The script's dialog actions, "answer", "typeInDialog" and "addEmail" (the
// settings' prompt for a guest's address, answered with the argument);
// false, changing nothing, for any other name.
QCoro::Task<bool> handle(QString action, QString argument, MainWindowController& controller, QString shotPath);

// Queues button titles in order, sets the picture path and starts the
// answering timer, which also fires inside modal loops.
void queue(const QStringList& answers, const QString& shotPath);
// One answering step: the front dialog, when an answer is queued.
void tick();

// Descriptions of the dialogs on screen now, modal windows first.
QStringList openDialogs();
bool isDialog(const QWidget* window);
// The class name, ": ", and the first text of the window, else its title.
QString describe(const QWidget* window);

// Every non-empty text of the fields and labels under `view`.
QStringList texts(QWidget* view);
// Labels and line edits under `view`, itself first, parent before children.
QList<QWidget*> textFields(QWidget* view);
QList<QWidget*> textFields(const QList<QWidget*>& views);
QList<QAbstractButton*> buttons(QWidget* view);
QList<QAbstractButton*> buttons(const QList<QWidget*>& views);

// A line edit a person can type in; labels and read-only fields are not.
bool isEditableField(const QWidget* field);
// What a field or label shows; a field that hides its text gives a mask.
QString fieldText(const QWidget* field);
// A button's title as read, without its "&" mnemonic marks.
QString buttonTitle(const QAbstractButton* button);
// The picture of the `number`th answered dialog: a final ".png" of
// `shotPath` becomes "-dialog<number>.png"; any other path stays as it is.
QString picturePath(const QString& shotPath, int number);

const std::vector<Seen>& seen();
const QStringList& noticed();

// Empties the state and stops watching, for tests.
void resetForTest();

} // namespace SnapshotDialogs
} // namespace tf::app
