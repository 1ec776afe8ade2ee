#include "kit/desktop/Symbols.h"

#include "kit/desktop/InkIconEngine.h"
#include "kit/desktop/SvgIconEngine.h"
#include "kit/desktop/SymbolArt.h"
#include "kit/desktop/ThemeSymbolFile.h"

#include <QHash>
#include <QHashFunctions>
#include <QRgba64>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace tf::kit::Symbols {

namespace {

// Symbol name → freedesktop icon names, best first. Names with our own
// drawing and no theme entry map to nothing here.
const QHash<QString, QStringList>& themeNames()
{
    static const QHash<QString, QStringList> table = {
        {"arrow.left", {"go-previous-symbolic"}},
        {"arrow.right", {"go-next-symbolic"}},
        {"arrow.right.to.line", {"go-last-symbolic"}},
        {"arrow.triangle.2.circlepath", {"emblem-synchronizing-symbolic", "view-refresh-symbolic"}},
        {"arrow.up.arrow.down", {"view-sort-ascending-symbolic"}},
        {"bell", {"preferences-system-notifications-symbolic"}},
        {"bubble.left", {"chat-message-new-symbolic"}},
        {"calendar", {"x-office-calendar-symbolic"}},
        {"calendar.badge.plus", {"appointment-new-symbolic"}},
        {"character.cursor.ibeam", {"insert-text-symbolic"}},
        {"checkmark", {"object-select-symbolic"}},
        {"checkmark.square", {"checkbox-checked-symbolic"}},
        {"chevron.down", {"pan-down-symbolic"}},
        {"chevron.left", {"pan-start-symbolic"}},
        {"chevron.right", {"pan-end-symbolic"}},
        {"chevron.up", {"pan-up-symbolic"}},
        {"clock.arrow.circlepath", {"document-open-recent-symbolic"}},
        {"command", {"preferences-desktop-keyboard-shortcuts-symbolic"}},
        {"doc", {"x-office-document-symbolic"}},
        {"doc.on.clipboard", {"edit-paste-symbolic"}},
        {"doc.on.doc", {"edit-copy-symbolic"}},
        {"doc.text", {"text-x-generic-symbolic"}},
        {"ellipsis", {"view-more-horizontal-symbolic"}},
        {"envelope", {"mail-unread-symbolic"}},
        {"exclamationmark.icloud", {"network-error-symbolic"}},
        {"eye", {"view-reveal-symbolic"}},
        {"folder", {"folder-symbolic"}},
        {"folder.badge.person.crop", {"folder-publicshare-symbolic"}},
        {"gearshape", {"emblem-system-symbolic"}},
        {"globe", {"web-browser-symbolic"}},
        {"heart", {"emote-love-symbolic"}},
        {"icloud.slash", {"network-offline-symbolic"}},
        {"keyboard", {"input-keyboard-symbolic"}},
        {"link", {"insert-link-symbolic"}},
        {"link.badge.plus", {"insert-link-symbolic"}},
        {"list.bullet", {"view-list-bullet-symbolic"}},
        {"list.number", {"view-list-ordered-symbolic"}},
        {"magnifyingglass", {"system-search-symbolic", "edit-find-symbolic"}},
        {"mic", {"audio-input-microphone-symbolic"}},
        {"minus", {"list-remove-symbolic"}},
        {"moon", {"weather-clear-night-symbolic"}},
        {"paintbrush", {"applications-graphics-symbolic"}},
        {"paintpalette", {"preferences-color-symbolic"}},
        {"paperclip", {"mail-attachment-symbolic"}},
        {"pencil", {"document-edit-symbolic"}},
        {"person", {"avatar-default-symbolic"}},
        {"person.2", {"system-users-symbolic"}},
        {"person.badge.plus", {"contact-new-symbolic"}},
        {"person.crop.circle", {"avatar-default-symbolic"}},
        {"person.crop.circle.fill", {"avatar-default-symbolic"}},
        {"photo", {"image-x-generic-symbolic"}},
        {"play.fill", {"media-playback-start-symbolic"}},
        {"play.rectangle", {"video-x-generic-symbolic"}},
        {"plus", {"list-add-symbolic"}},
        {"rectangle.3.group", {"view-grid-symbolic"}},
        {"rectangle.portrait.and.arrow.right", {"system-log-out-symbolic"}},
        {"repeat", {"media-playlist-repeat-symbolic"}},
        {"sidebar.left", {"sidebar-show-symbolic"}},
        {"speaker.wave.2", {"audio-volume-medium-symbolic"}},
        {"square.and.arrow.up", {"send-to-symbolic", "document-send-symbolic"}},
        {"square.and.pencil", {"document-new-symbolic"}},
        {"star", {"non-starred-symbolic"}},
        {"star.fill", {"starred-symbolic"}},
        {"sun.max", {"weather-clear-symbolic"}},
        {"text.alignleft", {"format-justify-left-symbolic"}},
        {"textformat", {"font-x-generic-symbolic", "preferences-desktop-font-symbolic"}},
        {"textformat.size", {"font-select-symbolic"}},
        {"textformat.size.larger", {"format-text-bold-symbolic"}},
        {"trash", {"user-trash-symbolic"}},
        {"xmark", {"window-close-symbolic"}},
    };
    return table;
}

// Platforms without a desktop theme (offscreen, a bare X session) give Qt
// neither a theme name nor the freedesktop icon folders.
void prepareTheme()
{
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList standard = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                               QStringLiteral("icons"), QStandardPaths::LocateDirectory);
        for (const QString& path : standard) {
            if (!paths.contains(path)) {
                paths.append(path);
            }
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty()) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        }
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)done;
}

QIcon lookUp(const QString& name)
{
    prepareTheme();
    for (const QString& themed : themeNames().value(name)) {
        QIcon icon = QIcon::fromTheme(themed);
        if (!icon.isNull()) {
            return icon;
        }
    }
    const QByteArray art = SymbolArt::svg(name);
    if (!art.isEmpty()) {
        return QIcon(new SvgIconEngine(art));
    }
    return {};
}

struct TintKey {
    QString name;
    QSize size;
    QRgba64 tint;
    qreal ratio;

    bool operator==(const TintKey& other) const
    {
        return name == other.name && size == other.size && tint == other.tint && ratio == other.ratio;
    }
};

size_t qHash(const TintKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), quint64(key.tint), key.ratio);
}

// Device rows of one band of a tint, under the 96 from which Qt splits a fill.
constexpr int tintRows = 64;

// The theme's files of a symbol, as the theme's current name finds them:
// looked up once a name.
ThemeSymbolFile themeFiles(const QString& name)
{
    static QHash<QString, ThemeSymbolFile> files;
    const QString key = QIcon::themeName() + QLatin1Char('/') + name;
    if (const auto found = files.constFind(key); found != files.constEnd()) {
        return *found;
    }
    const ThemeSymbolFile made = ThemeSymbolFile::of(name);
    files.insert(key, made);
    return made;
}

// The symbol's picture as its icon gives it; a theme's SVG symbol drawn by
// us, so that its fills never wait for Qt's thread pool. At part of a pixel
// Qt rounds the picture's size its own way, and draws it itself.
QPixmap drawnSymbol(const QIcon& source, QSize size, qreal devicePixelRatio)
{
    const QSize pixels = size * devicePixelRatio;
    if (devicePixelRatio == std::round(devicePixelRatio)) {
        const int side = std::min(size.width(), size.height());
        if (const QString file = themeFiles(source.name()).drawnAt(side, int(devicePixelRatio)); !file.isEmpty()) {
            const QImage image = ThemeSymbolFile::drawn(file, pixels);
            if (image.size() == pixels) {
                // A copy of its own: a pixmap made from a shared image takes
                // its key, and views tell pixmaps apart by their keys.
                QPixmap out = QPixmap::fromImage(image.copy());
                out.setDevicePixelRatio(devicePixelRatio);
                return out;
            }
        }
    }
    return source.pixmap(size, devicePixelRatio);
}

} // namespace

QIcon icon(const QString& name)
{
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) {
        return *found;
    }
    QIcon made = lookUp(name);
    cache.insert(name, made);
    return made;
}

QIcon inkIcon(const QString& name)
{
    return icon(name).isNull() ? QIcon() : QIcon(new InkIconEngine(name));
}

QPixmap pixmap(const QString& name, QSize size, const QColor& tint, qreal devicePixelRatio)
{
    // Rows and toolbars ask for the same few symbols in the same tints on
    // every restyle: each is tinted once. An animated tint would grow the
    // table without end, so it starts over past a bound.
    static constexpr qsizetype kept = 1024;
    static QHash<TintKey, QPixmap> cache;
    const TintKey key{name, size, tint.rgba64(), devicePixelRatio};
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    if (cache.size() >= kept) {
        cache.clear();
    }
    const QPixmap made = tinted(icon(name), size, tint, devicePixelRatio);
    cache.insert(key, made);
    return made;
}

QPixmap tinted(const QIcon& source, QSize size, const QColor& tint, qreal devicePixelRatio)
{
    if (source.isNull() || size.isEmpty()) {
        return {};
    }
    QPixmap out = drawnSymbol(source, size, devicePixelRatio);
    if (out.isNull()) {
        return {};
    }
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // A tall symbol's tint is laid in bands of rows: a fill of 96 rows or
    // more would wait for Qt's thread pool.
    const QSize whole = out.deviceIndependentSize().toSize();
    const qreal ratio = out.devicePixelRatio();
    const int band = ratio == std::round(ratio) ? std::max(1, int(tintRows / ratio)) : std::max(1, whole.height());
    for (int top = 0; top < whole.height(); top += band) {
        painter.fillRect(QRect(0, top, whole.width(), std::min(band, whole.height() - top)), tint);
    }
    return out;
}

void paint(QPainter& painter, const QRect& rect, const QString& name, const QColor& tint)
{
    const QPixmap tinted = pixmap(name, rect.size(), tint, painter.device()->devicePixelRatioF());
    if (!tinted.isNull()) {
        painter.drawPixmap(rect, tinted);
    }
}

QStringList names()
{
    QStringList all = themeNames().keys();
    for (const QString& own : SymbolArt::names()) {
        if (!all.contains(own)) {
            all.append(own);
        }
    }
    all.sort();
    return all;
}

} // namespace tf::kit::Symbols
