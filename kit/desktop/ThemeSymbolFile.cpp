#include "kit/desktop/ThemeSymbolFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSettings>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>

namespace tf::kit {
namespace {

// Spans of one band of rows: each pixel of a shallow edge is one, so the
// wider the picture, the fewer rows a band holds to stay under Qt's 96.
constexpr int bandSpans = 256;
constexpr int mostBandRows = 8;

struct Theme {
    QStringList folders;
    QStringList directories;
    QStringList parents;
};

Theme themeNamed(const QString& name)
{
    Theme theme;
    QString index;
    for (const QString& path : QIcon::themeSearchPaths()) {
        const QString folder = path + QLatin1Char('/') + name;
        if (!QFileInfo(folder).isDir()) {
            continue;
        }
        theme.folders.append(folder);
        if (index.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/index.theme"))) {
            index = folder + QStringLiteral("/index.theme");
        }
    }
    if (index.isEmpty()) {
        theme.folders.clear();
        return theme;
    }
    const QSettings reader(index, QSettings::IniFormat);
    theme.directories = reader.value(QStringLiteral("Icon Theme/Directories")).toStringList()
                        + reader.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
    theme.directories.removeAll(QString());
    theme.parents = reader.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
    return theme;
}

// Every file of `name` in one theme; an entry of "" stands for a picture.
QStringList filesIn(const Theme& theme, const QString& name)
{
    QStringList files;
    for (const QString& folder : theme.folders) {
        for (const QString& directory : theme.directories) {
            const QString base = folder + QLatin1Char('/') + directory + QLatin1Char('/') + name;
            if (QFileInfo::exists(base + QStringLiteral(".png"))) {
                files.append(QString());
            } else if (QFileInfo::exists(base + QStringLiteral(".svg"))) {
                files.append(base + QStringLiteral(".svg"));
            }
        }
    }
    return files;
}

QStringList filesOf(const QString& themeName, const QString& name, QStringList& visited)
{
    visited.append(themeName);
    const Theme theme = themeNamed(themeName);
    if (theme.folders.isEmpty()) {
        return {};
    }
    if (const QStringList files = filesIn(theme, name); !files.isEmpty()) {
        return files;
    }
    QStringList parents = theme.parents;
    for (const QString& last : {QIcon::fallbackThemeName(), QStringLiteral("hicolor")}) {
        if (!last.isEmpty()) {
            parents.removeAll(last);
            parents.append(last);
        }
    }
    for (const QString& parent : parents) {
        const QString trimmed = parent.trimmed();
        if (!visited.contains(trimmed)) {
            if (const QStringList files = filesOf(trimmed, name, visited); !files.isEmpty()) {
                return files;
            }
        }
    }
    return {};
}

QImage drawnInBands(const QString& file, QSize pixels)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        return {};
    }
    QSize size = renderer.defaultSize();
    if (!size.isNull()) {
        size.scale(pixels, Qt::KeepAspectRatio);
    }
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int rows = std::clamp(bandSpans / size.width(), 1, mostBandRows);
    for (int top = 0; top < size.height(); top += rows) {
        painter.save();
        painter.setClipRect(QRect(0, top, size.width(), std::min(rows, size.height() - top)));
        renderer.render(&painter);
        painter.restore();
    }
    return image;
}

} // namespace

QString ThemeSymbolFile::of(const QString& name)
{
    const QString current = QIcon::themeName().isEmpty() ? QIcon::fallbackThemeName() : QIcon::themeName();
    if (current.isEmpty() || name.isEmpty()) {
        return {};
    }
    QStringList visited;
    const QStringList files = filesOf(current, name, visited);
    return files.size() == 1 ? files.front() : QString();
}

QImage ThemeSymbolFile::drawn(const QString& file, QSize pixels)
{
    // Buttons ask for their symbol on every paint, as Qt's own SVG icons
    // keep theirs; the table starts over past a bound.
    static constexpr qsizetype kept = 256;
    static QHash<QString, QImage> cache;
    const QString key = file + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x')
                        + QString::number(pixels.height());
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    if (cache.size() >= kept) {
        cache.clear();
    }
    const QImage made = drawnInBands(file, pixels);
    cache.insert(key, made);
    return made;
}

} // namespace tf::kit
