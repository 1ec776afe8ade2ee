#pragma once

#include <QString>
#include <QUrl>

#include <exception>
#include <functional>

class QMenu;
class QWidget;

namespace tf::app {

// A list shared as plain text. The desktop has no system share picker, so
// the text is offered three ways: copied to the program's pasteboard, saved
// to a file, or put in a new e-mail. Main thread only.
namespace ListTextSharing {

// Some mail programs and desktops cut or refuse longer mail addresses.
inline constexpr int maxMailAddressLength = 2000;

// Told when a save failed (the old file, if any, is as it was) or no mail
// program took the message.
using Failed = std::function<void(std::exception_ptr error)>;

// A new message with `text` as its body, line breaks as CR LF. A body too
// long for `maxMailAddressLength` is cut at a grapheme boundary and ends in
// "…".
QUrl mailAddress(const QString& text);

// Writes the text as UTF-8 with a final line feed, replacing the file whole:
// a failure throws FileAccessError and leaves no part of a file behind.
void save(const QString& path, const QString& text);

// The file name offered for a list: its title with "/" made "-" (and
// "List" when nothing is left), then ".txt".
QString fileName(const QString& listTitle);

// Asks for a file in a window-modal save dialog on `window` and saves the
// text there; cancelling does nothing.
void askWhereToSave(QWidget* window, const QString& listTitle, const QString& text, Failed failed);

// The menu of the three ways, owned by `parent`: "Copy", "Save As…",
// "E-mail". The dialog goes on `parent`'s window; addresses open through
// the program's workspace.
QMenu* makeMenu(QWidget* parent, const QString& listTitle, const QString& text, Failed failed);

} // namespace ListTextSharing
} // namespace tf::app
