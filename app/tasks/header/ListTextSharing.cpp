/*
 * Offers a list's text to copy, save or mail. The menu's actions hold their own copies of what
 * they need, so they do not depend on the caller's variables. Saving goes through a dialog to an
 * atomic write, and mailing first builds an address of limited length; both report failure through
 * the same callback, which may be empty.
 */
#include "app/tasks/header/ListTextSharing.h"

#include "app/shell/AppHome.h"
#include "app/shell/ProgramPasteboard.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/Symbols.h"
#include "kit/desktop/Workspace.h"
#include "platform/error/TfError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <utility>
#include <vector>

namespace tf::app::ListTextSharing {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ListTextSharing", text);
}

QByteArray encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

QUrl mailAddress(const QString& text)
{
    const QByteArray prefix = QByteArrayLiteral("mailto:?body=");
    QString body = text;
    // CR LF is first reduced to LF, since replacing LF alone would turn an existing CR LF into CR
    // CR LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    // The encoded length after each grapheme; CR LF is one grapheme, so a
    // cut never splits a line break.
    std::vector<std::pair<qsizetype, qsizetype>> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, body);
    qsizetype length = 0;
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        length += encoded(body.mid(start, end - start)).size();
        ends.emplace_back(end, length);
        start = end;
    }
    // Room for the encoded body: 2000 less the 13 characters of the prefix, so 1987. Lengths are
    // counted after encoding, where one "☐" takes nine.
    const qsizetype room = maxMailAddressLength - prefix.size();
    if (length <= room) {
        return QUrl(QString::fromLatin1(prefix + encoded(body)), QUrl::StrictMode);
    }
    const QByteArray ellipsis = encoded(QStringLiteral("\u2026"));
    qsizetype kept = 0;
    // The encoded ellipsis takes nine as well, so a cut body may reach 1978. The running lengths
    // only grow, so the first one too long ends the search; if even the first grapheme does not
    // fit, the ellipsis stands alone.
    for (const auto& [end, upTo] : ends) {
        if (upTo + ellipsis.size() > room) {
            break;
        }
        kept = end;
    }
    return QUrl(QString::fromLatin1(prefix + encoded(body.left(kept)) + ellipsis), QUrl::StrictMode);
}

void save(const QString& path, const QString& text)
{
    AppHome::writeAtomically(path, (text + QLatin1Char('\n')).toUtf8());
}

QString fileName(const QString& listTitle)
{
    QString name = listTitle.trimmed();
    // Slashes are replaced before leading dots are removed: "../x" becomes "..-x", then "-x".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // A name of dots alone would name a folder or hide the file.
    while (name.startsWith(QLatin1Char('.'))) {
        name.remove(0, 1);
    }
    return (name.isEmpty() ? QStringLiteral("List") : name) + QStringLiteral(".txt");
}

void askWhereToSave(QWidget* window, const QString& listTitle, const QString& text, Failed failed)
{
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("save-list-text"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(tr("Plain text (*.txt)"));
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(fileName(listTitle));
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The text goes with the dialog: the pane may be gone by the answer.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [text, failed = std::move(failed)](const QString& path) {
        if (path.isEmpty()) {
            return;
        }
        // An exception must not leave a slot through Qt's signal code, so it is handed to the
        // callback or, when that is empty, dropped.
        try {
            save(path, text);
        } catch (const std::exception&) {
            if (failed) {
                failed(std::current_exception());
            }
        }
    });
    dialog->open();
}

QMenu* makeMenu(QWidget* parent, const QString& listTitle, const QString& text, Failed failed)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("share-as-text-menu"));
    QObject::connect(menu->addAction(kit::Symbols::inkIcon(QStringLiteral("doc.on.doc")), tr("Copy")), &QAction::triggered, menu,
        [text] { ProgramPasteboard::shared().setText(text); });
    // Turns null if the window goes first; the dialog then has no parent and is application-modal.
    QPointer<QWidget> window(parent ? parent->window() : nullptr);
    QObject::connect(menu->addAction(kit::Symbols::inkIcon(QStringLiteral("doc")), tr("Save As\u2026")), &QAction::triggered, menu,
        [window, listTitle, text, failed] { askWhereToSave(window, listTitle, text, failed); });
    QObject::connect(menu->addAction(kit::Symbols::inkIcon(QStringLiteral("envelope")), tr("E-mail")), &QAction::triggered, menu,
        [text, failed] {
            // Opening comes first in the condition, so the mail is tried even with an empty
            // callback.
            if (!kit::Workspace::shared().openUrl(mailAddress(text)) && failed) {
                failed(std::make_exception_ptr(TfError(tr("No mail program took the message."))));
            }
        });
    return menu;
}

} // namespace tf::app::ListTextSharing
