#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace tf {
struct TaskRecord;
}

namespace tf::app {
class AppModel;
class KindTile;
struct Palette;
} // namespace tf::app

namespace tf::app::detail {

// The 18-pixel mark at the start of a related item's row: an open or done
// to-do's square, a page's lines, a link's or file's kind tile, or a link
// symbol for an item that cannot be shown. An image to assistive
// technology, named by the kind.
class RelatedMark : public QWidget {
    Q_OBJECT

public:
    enum class Look { todo, todoDone, page, tile, unseen };

    explicit RelatedMark(QWidget* parent = nullptr);

    static constexpr int side = 18;

    // Shows an existing item; `onChange` runs when the tile's picture or
    // link mark has loaded.
    void configure(const TaskRecord& item, const Palette& palette, AppModel& model, std::function<void()> onChange);
    void configureUnseen(const Palette& palette);

    Look look() const { return look_; }
    KindTile& tile() const { return *tile_; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeColors(const Palette& palette);

    Look look_ = Look::unseen;
    QColor muted_ = Qt::transparent;
    QColor accent_ = Qt::transparent;
    QColor tick_ = Qt::transparent;
    QColor ink_ = Qt::transparent;
    KindTile* tile_;
};

} // namespace tf::app::detail
