/*
 * Works out which file Qt's icon theme lookup would take for a named symbol, and draws it when
 * that is an SVG file. of() walks the current theme and those it inherits from, and stops at the
 * first that holds the name, with one entry for each folder that has it. drawnAt() ranks these
 * entries for a size and scale, exact matches first and then by distance, and gives an empty path
 * unless a single SVG file is left. drawn() renders such a path in clipped bands and keeps the
 * result in a table shared by the whole program.
 */
#include "kit/desktop/ThemeSymbolFile.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSettings>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tf::kit {
namespace {

// Spans of one band of rows: each pixel of a shallow edge is one, so the
// wider the picture, the fewer rows a band holds to stay under Qt's 96.
constexpr int bandSpans = 256;
// Caps the band for narrow pictures: at 16 pixels wide, 256 / 16 would allow 16 rows, and 8 are
// taken.
constexpr int mostBandRows = 8;

struct Theme {
    QStringList folders;
    QStringList directories;
    QStringList parents;
    QString index;
};

// A theme may be spread over several search paths. Its folders are all gathered in search order,
// but only the first index.theme found describes them.
Theme themeNamed(const QString& name)
{
    Theme theme;
    for (const QString& path : QIcon::themeSearchPaths()) {
        const QString folder = path + QLatin1Char('/') + name;
        if (!QFileInfo(folder).isDir()) {
            continue;
        }
        theme.folders.append(folder);
        if (theme.index.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/index.theme"))) {
            theme.index = folder + QStringLiteral("/index.theme");
        }
    }
    // Without an index the theme counts as absent; of() tells this by the empty folder list alone.
    if (theme.index.isEmpty()) {
        theme.folders.clear();
        return theme;
    }
    const QSettings reader(theme.index, QSettings::IniFormat);
    // Qt takes every folder the index gives a size, listed or not.
    for (const QString& key : reader.allKeys()) {
        // "48x48/apps/Size" loses its last five characters and leaves the directory "48x48/apps".
        // The slash keeps MinSize and MaxSize keys out, and a size that is no number reads as 0
        // and drops the directory.
        if (key.endsWith(QStringLiteral("/Size")) && reader.value(key).toInt() != 0) {
            theme.directories.append(key.chopped(5));
        }
    }
    theme.parents = reader.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
    return theme;
}

QString typeName(const QSettings& reader, const QString& directory)
{
    return reader.value(directory + QStringLiteral("/Type")).toString();
}

QImage drawnInBands(const QString& file, QSize pixels)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        return {};
    }
    QSize size = renderer.defaultSize();
    // The file's own proportions are kept: 24x24 asked at 32x16 becomes 16x16. A null size is not
    // scaled, so the check below still turns it away.
    if (!size.isNull()) {
        size.scale(pixels, Qt::KeepAspectRatio);
    }
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image is null when its pixels cannot be allocated, and a painter could not begin on it.
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A width of 32 gives 8 rows and 64 gives 4; at 300 the division gives 0, which the clamp
    // raises to 1 so that the loop moves on.
    const int rows = std::clamp(bandSpans / size.width(), 1, mostBandRows);
    for (int top = 0; top < size.height(); top += rows) {
        painter.save();
        // The last band is cut to what is left: at height 30 with 8 rows, the band at 24 has 6.
        painter.setClipRect(QRect(0, top, size.width(), std::min(rows, size.height() - top)));
        // Without bounds the renderer fits the whole picture to the painter's viewport, not to the
        // clip, so each pass puts every shape in the same place and the bands join.
        renderer.render(&painter);
        painter.restore();
    }
    return image;
}

} // namespace

ThemeSymbolFile ThemeSymbolFile::of(const QString& name)
{
    ThemeSymbolFile files;
    const QString current = QIcon::themeName().isEmpty() ? QIcon::fallbackThemeName() : QIcon::themeName();
    if (current.isEmpty() || name.isEmpty()) {
        return files;
    }
    QStringList visited;
    QStringList themes{current};
    // Entries are never mixed from two themes: once one theme has the name, those still waiting
    // are not read.
    while (!themes.isEmpty() && files.entries_.empty()) {
        const QString themeName = themes.takeFirst().trimmed();
        // Themes may inherit from each other, and hicolor is queued again for each theme read;
        // without this check the walk might not end.
        if (visited.contains(themeName)) {
            continue;
        }
        visited.append(themeName);
        const Theme theme = themeNamed(themeName);
        if (theme.folders.isEmpty()) {
            continue;
        }
        const QSettings reader(theme.index, QSettings::IniFormat);
        for (const QString& folder : theme.folders) {
            for (const QString& directory : theme.directories) {
                const QString base = folder + QLatin1Char('/') + directory + QLatin1Char('/') + name;
                // A PNG file hides an SVG file of the same name in the same folder; the entry's
                // empty path records that.
                const bool picture = QFileInfo::exists(base + QStringLiteral(".png"));
                if (!picture && !QFileInfo::exists(base + QStringLiteral(".svg"))) {
                    continue;
                }
                Entry entry;
                entry.svg = picture ? QString() : base + QStringLiteral(".svg");
                Folder& f = entry.folder;
                const QString type = typeName(reader, directory);
                // An unknown or absent type counts as Threshold.
                f.type = type == QLatin1String("Fixed")      ? Folder::Type::Fixed
                         : type == QLatin1String("Scalable") ? Folder::Type::Scalable
                                                             : Folder::Type::Threshold;
                f.size = reader.value(directory + QStringLiteral("/Size")).toInt();
                f.scale = reader.value(directory + QStringLiteral("/Scale"), 1).toInt();
                // Size has to be read before these two, as it stands in for either limit the index
                // leaves out.
                f.minSize = reader.value(directory + QStringLiteral("/MinSize"), f.size).toInt();
                f.maxSize = reader.value(directory + QStringLiteral("/MaxSize"), f.size).toInt();
                f.threshold = reader.value(directory + QStringLiteral("/Threshold"), 2).toInt();
                files.entries_.push_back(entry);
            }
        }
        // The parents in their order, then the fallback theme and hicolor.
        QStringList parents = theme.parents;
        // Removing before appending moves a listed name to the end and keeps it single, also when
        // the fallback theme is hicolor itself.
        for (const QString& last : {QIcon::fallbackThemeName(), QStringLiteral("hicolor")}) {
            if (!last.isEmpty()) {
                parents.removeAll(last);
                parents.append(last);
            }
        }
        // Parents go ahead of the themes still waiting, so the walk is depth first: if A inherits
        // B and C, B's parents are tried before C.
        themes = parents + themes;
    }
    return files;
}

// Compares device-independent sizes, so the scale has to be equal first. A threshold folder of
// size 22 and threshold 2 takes sides from 20 to 24.
bool ThemeSymbolFile::matches(const Folder& folder, int side, int scale)
{
    if (folder.scale != scale) {
        return false;
    }
    switch (folder.type) {
    case Folder::Type::Fixed:
        return folder.size == side;
    case Folder::Type::Scalable:
        return side >= folder.minSize && side <= folder.maxSize;
    case Folder::Type::Threshold:
        return side >= folder.size - folder.threshold && side <= folder.size + folder.threshold;
    }
    return false;
}

// How far the folder's pixels are from those asked, as Qt measures it: a
// threshold folder's distance runs from its least and largest sizes.
int ThemeSymbolFile::distance(const Folder& folder, int side, int scale)
{
    // Here the scale is multiplied in, so folders of another scale can compete: side 16 at scale 2
    // is 32 pixels, 8 away from a fixed folder of 24 at scale 1.
    const int pixels = side * scale;
    switch (folder.type) {
    case Folder::Type::Fixed:
        return std::abs(folder.size * folder.scale - pixels);
    case Folder::Type::Scalable:
        if (pixels < folder.minSize * folder.scale) {
            return folder.minSize * folder.scale - pixels;
        }
        return pixels > folder.maxSize * folder.scale ? pixels - folder.maxSize * folder.scale : 0;
    case Folder::Type::Threshold:
        if (pixels < (folder.size - folder.threshold) * folder.scale) {
            // With size 32, threshold 2 and no MinSize, 24 pixels lie below 30, and the distance
            // is 32 - 24 = 8.
            return folder.minSize * folder.scale - pixels;
        }
        return pixels > (folder.size + folder.threshold) * folder.scale ? pixels - folder.maxSize * folder.scale : 0;
    }
    return INT_MAX;
}

// Qt keeps pictures before SVG files and takes the first of the best: a
// picture among them wins, and of several SVG files none is sure.
QString ThemeSymbolFile::only(const std::vector<const Entry*>& best) const
{
    const bool picture = std::any_of(best.begin(), best.end(), [](const Entry* e) { return e->svg.isEmpty(); });
    return best.size() == 1 && !picture ? best.front()->svg : QString();
}

// The collected pointers refer into entries_ and are used only within this call. With no entries
// the path is empty.
QString ThemeSymbolFile::drawnAt(int side, int scale) const
{
    std::vector<const Entry*> best;
    for (const Entry& entry : entries_) {
        if (matches(entry.folder, side, scale)) {
            best.push_back(&entry);
        }
    }
    if (!best.empty()) {
        return only(best);
    }
    int nearest = INT_MAX;
    for (const Entry& entry : entries_) {
        const int d = distance(entry.folder, side, scale);
        if (d < nearest) {
            nearest = d;
            best.clear();
        }
        // Ties are kept and a nearer entry clears them: distances 8, 4, 4 leave two entries, for
        // which only() gives an empty path.
        if (d == nearest) {
            best.push_back(&entry);
        }
    }
    return only(best);
}

QImage ThemeSymbolFile::drawn(const QString& file, QSize pixels)
{
    // Buttons ask for their symbol on every paint, as Qt's own SVG icons
    // keep theirs; the table starts over past a bound.
    static constexpr qsizetype kept = 256;
    // The table has no lock, so calls have to stay on one thread. The key is path and size, as in
    // "a.svg@32x32"; a file changed on disk is not noticed while its entry is kept.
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
    // A null image is kept too, so a file that does not load is not read again at each paint.
    cache.insert(key, made);
    return made;
}

} // namespace tf::kit
