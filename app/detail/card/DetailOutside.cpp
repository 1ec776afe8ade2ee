/*
 * Supplies the working versions of the pane's outside actions: a file chooser that reports through
 * a callback, and thin forwards to the page editor and the preview store.
 */
#include "app/detail/card/DetailOutside.h"

#include "app/page/PageEditor.h"
#include "core/media/LinkPreviews.h"

#include <QFileDialog>
#include <QPointer>

#include <vector>

namespace tf::app::detail {

namespace {

void chooseFilesOn(QWidget* window, std::function<void(QList<QUrl>)> done)
{
    // open() returns while the chooser is still on screen, so it lives on the heap and deletes
    // itself on closing. `done` is copied into the handler because it must outlast this call.
    auto* chooser = new QFileDialog(window);
    chooser->setFileMode(QFileDialog::ExistingFiles);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(chooser, &QFileDialog::urlsSelected, chooser, [done](const QList<QUrl>& urls) { done(urls); });
    chooser->open();
}

} // namespace

DetailOutside DetailOutside::real()
{
    DetailOutside outside;
    outside.chooseFiles = chooseFilesOn;
    outside.insertFiles = [](PageEditor& page, const QList<QUrl>& files) {
        page.insertFiles(std::vector<QUrl>(files.begin(), files.end()), std::nullopt);
    };
    outside.insertLink = [](PageEditor& page, const QString& address, const std::optional<QString>& title) {
        page.insertLink(address, title, std::nullopt);
    };
    outside.focusAtEnd = [](PageEditor& page) { page.focusAtEnd(); };
    outside.startSubtask = [](PageEditor& page) { page.startSubtask(); };
    // The shared store is looked up at each call, not when real() runs.
    outside.linkPreviews = [] { return LinkPreviews::shared(); };
    return outside;
}

} // namespace tf::app::detail
