/*
 * Asks for files through Qt's own file dialog. desktop() hands out one shared chooser; each
 * choose() call makes a new dialog, opens it without blocking and answers later through `done`,
 * from the dialog's finished signal. The chooser itself keeps no state between calls.
 */
#include "app/page/PageFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QStringList>

namespace tf::app {

namespace {

// Every picture type the desktop knows, by its file name patterns.
QString imagesFilter()
{
    QStringList patterns;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        if (type.name().startsWith(QStringLiteral("image/")))
            patterns.append(type.globPatterns());
    // Several types can list the same pattern; the filter names it once, as in "Images (*.png
    // *.jpg)".
    patterns.removeDuplicates();
    return QCoreApplication::translate("tf::app::PageFileChooser", "Images") + QStringLiteral(" (")
        + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

class DesktopChooser : public PageFileChooser {
public:
    void choose(QWidget* window, bool imagesOnly, std::function<void(std::vector<QUrl>)> done) override
    {
        auto* dialog = new QFileDialog(window);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (imagesOnly)
            dialog->setNameFilter(imagesFilter());
        // finished is emitted on cancel too, so the caller gets an answer either way. The dialog
        // deletes itself after closing, so its URLs are copied out here.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            if (result != QDialog::Accepted) {
                done({});
                return;
            }
            const QList<QUrl> urls = dialog->selectedUrls();
            done(std::vector<QUrl>(urls.begin(), urls.end()));
        });
        dialog->open();
    }
};

} // namespace

std::shared_ptr<PageFileChooser> PageFileChooser::desktop()
{
    static const std::shared_ptr<PageFileChooser> chooser = std::make_shared<DesktopChooser>();
    return chooser;
}

} // namespace tf::app
