/*
 * Lets the user pick an image and hands it to the engine as their avatar, through the injected
 * chooser if there is one.
 */
#include "app/shell/AppModel.h"

#include "core/media/Avatars.h"
#include "kit/actions/ImageFileDialog.h"

#include <QFileInfo>

namespace tf::app {

// Judged by the suffix alone: "me.PNG" gives image/png, "me.webp" image/jpeg.
QString AppModel::pictureContentType(const QString& path)
{
    // The upload knows two types; every other picture travels as JPEG.
    return QFileInfo(path).suffix().toLower() == QStringLiteral("png") ? QStringLiteral("image/png")
                                                                       : QStringLiteral("image/jpeg");
}

void AppModel::pickPicture(QWidget* window)
{
    auto chosen = [self = QPointer<AppModel>(this)](const QString& path) {
        // The choice may arrive after the model has gone; an empty path changes nothing.
        if (!self || path.isEmpty()) {
            return;
        }
        const QString type = pictureContentType(path);
        self->perform([path, type](SyncEngine& engine) { return media::setAvatar(engine, path, type); });
    };
    if (sources_.choosePicture) {
        sources_.choosePicture(window, std::move(chosen));
    } else {
        kit::chooseImageFile(window, std::move(chosen));
    }
}

} // namespace tf::app
