/*
 * Opens a file dialog limited to the image types Qt can read and passes the chosen path to a
 * callback.
 */
#include "kit/actions/ImageFileDialog.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStringList>

namespace tf::kit {

void chooseImageFile(QWidget* window, std::function<void(const QString& path)> chosen)
{
    auto* dialog = new QFileDialog(window);
    // open returns at once, so the dialog has to free itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList types;
    for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
        types << QString::fromLatin1(type);
    }
    dialog->setMimeTypeFilters(types);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The callback lives in the connection, and so as long as the dialog.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen)](const QString& path) {
        if (!path.isEmpty()) {
            chosen(path);
        }
    });
    dialog->open();
}

} // namespace tf::kit
