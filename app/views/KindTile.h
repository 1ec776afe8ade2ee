#pragma once

#include "core/model/records/FileRecord.h"
#include "core/model/records/TaskRecord.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tf {
class FileCache;
class LinkMarks;
class SyncEngine;
} // namespace tf

namespace tf::app {

class AppModel;
struct Palette;

// The small tile at the start of an item's row that says what kind it is:
// a box for a to-do, a page glyph, a link's mark (or an arrow), a picture
// file's thumbnail (or its type). Marks and pictures come from the shared
// caches; one load runs per address, and configuring the tile for anything
// else cancels it, so a late load never touches a reused tile.
class KindTile : public QWidget {
    Q_OBJECT

public:
    enum class Glyph { none, page };

    // Where marks and pictures come from; none: the program's shared ones.
    struct Sources {
        std::shared_ptr<LinkMarks> marks;
        std::shared_ptr<FileCache> files;
    };

    // Thumbnails are asked for at most this many pixels.
    static constexpr int thumbnailPixels = 66;

    explicit KindTile(QWidget* parent = nullptr);
    explicit KindTile(Sources sources, QWidget* parent = nullptr);
    ~KindTile() override;

    // `pictureArrived` runs once a mark or picture came for what the tile
    // still shows (the owner redraws).
    void configure(const TaskRecord& item, const std::optional<QString>& fileType, const Palette& palette,
        AppModel& model, std::function<void()> pictureArrived);

    const QString& label() const { return label_; }
    const QImage& image() const { return image_; }
    Glyph glyph() const { return glyph_; }
    QColor ink() const { return ink_; }
    bool showsLinkPreview() const { return showsLinkPreview_; }
    void setShowsLinkPreview(bool shows) { showsLinkPreview_ = shows; }
    const std::optional<QString>& loadingAddress() const { return loadingAddress_; }
    bool loading() const { return loading_ != nullptr; }
    bool pictureEdge() const { return pictureEdge_; }
    double radius() const { return radius_; }
    void setRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reset(const Palette& palette);
    void cancelLoad();
    void configureLink(const TaskRecord& item, std::function<void()> pictureArrived);
    void configureFile(const TaskRecord& item, const std::optional<QString>& fileType, AppModel& model,
        std::function<void()> pictureArrived);
    void paintPage(QPainter& painter) const;
    static QCoro::Task<void> loadMark(QPointer<KindTile> tile, std::shared_ptr<LinkMarks> marks, QString address,
        std::shared_ptr<bool> cancelled, std::function<void()> arrived);
    static QCoro::Task<void> fetchFile(QPointer<KindTile> tile, std::shared_ptr<FileCache> files, FileRecord file,
        std::weak_ptr<SyncEngine> engine, std::shared_ptr<bool> cancelled, std::function<void()> arrived);

    Sources sources_;
    QString label_;
    QFont labelFont_;
    QImage image_;
    Glyph glyph_ = Glyph::none;
    QColor fill_;
    QColor ink_;
    double radius_ = 8;
    bool showsLinkPreview_ = true;
    // Set while a load runs; setting the flag cancels it.
    std::shared_ptr<bool> loading_;
    std::optional<QString> loadingAddress_;
    bool pictureEdge_ = false;
};

} // namespace tf::app
