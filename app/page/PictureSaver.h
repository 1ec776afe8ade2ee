#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace tf::app {

// Pasted pictures as files that wait for their upload, each in a new
// folder named by a time-ordered id inside the application home's upload
// folder: they stay until the upload has read them, and sign-out removes
// them with the home. Made on the window's thread, used on any.
class PictureSaver {
public:
    // The upload folder of the home that TF_APP_HOME names now.
    PictureSaver();
    explicit PictureSaver(QString uploads) : uploads_(std::move(uploads)) {}

    // The written file; none when its folder or the file cannot be
    // written, and then nothing of it is left behind.
    std::optional<QUrl> savePicture(const QByteArray& png, const QString& name, const QDateTime& now) const;

    const QString& uploads() const { return uploads_; }

private:
    QString uploads_;
};

} // namespace tf::app
