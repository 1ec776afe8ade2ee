#pragma once

// Test code only: review pictures in the build tree. A gallery is a folder
// "gallery/<name>" under the test's working directory (the build folder of
// the area under test); each picture is a view drawn at two pixels per
// device-independent pixel, replaced on every run.

#include "kit/drawing/Pictures.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace tf::testing {

// A picture's backdrop: the view behind the pieces shown, filled with the
// colour they sit on in the program.
inline void fillBackdrop(QWidget& sheet, const QColor& color)
{
    sheet.setAutoFillBackground(true);
    QPalette back = sheet.palette();
    back.setColor(QPalette::Window, color);
    sheet.setPalette(back);
}

class Gallery {
public:
    explicit Gallery(const QString& name)
        : folder_(QDir::current().absoluteFilePath(QStringLiteral("gallery/") + name + variant()))
    {
        QDir().mkpath(folder_);
    }

    // The runs on a real X server and at twice the scale keep pictures of
    // their own beside the offscreen run's.
    static QString variant()
    {
        QString suffix;
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            suffix += QStringLiteral("-xcb");
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->devicePixelRatio() > 1) {
            suffix += QStringLiteral("-scale%1").arg(screen->devicePixelRatio());
        }
        return suffix;
    }

    QString path(const QString& picture) const { return folder_ + QLatin1Char('/') + picture + QStringLiteral(".png"); }

    // Writes the picture; true when the file is there.
    bool save(QWidget& view, const QString& picture) const
    {
        QFile::remove(path(picture));
        kit::Pictures::renderViewPNG(&view, path(picture));
        return QFileInfo(path(picture)).size() > 0;
    }

    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

} // namespace tf::testing
