#pragma once

#include "app/shell/Palette.h"
#include "core/present/RelatedItem.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace tf::app {
class AppModel;
}

namespace tf::app::detail {

// The items linked with the shown to-do, one row each: the item's mark, its
// title (which opens it), its list and an unlink button for links made from
// here. Rows are made again only when what they show or the theme changed,
// or a kind tile finished loading its picture. Hidden without links.
class RelatedView : public QWidget {
    Q_OBJECT

public:
    explicit RelatedView(AppModel& model, QWidget* parent = nullptr);

    // Refills the view for the to-do; a store error shows no rows.
    void refill(const QString& taskID, const Palette& palette);

    // What a row shows, as one text: link, state, title, kind, done, list,
    // direction.
    static QString signature(const RelatedItem& item);

    // Selects the item, switching to its list when that is another.
    void openItem(const QString& itemID);
    // Removes the link through the model's write path.
    void unlink(const QString& linkID);

    // The rows drawn now, top to bottom.
    QList<QWidget*> rows() const;
    const QStringList& shown() const { return shown_; }

private:
    QWidget* makeRow(const RelatedItem& item, const Palette& palette, const QString& taskID);

    AppModel& model_;
    QVBoxLayout* layout_;
    QStringList shown_;
    std::optional<QString> openListID_;
};

} // namespace tf::app::detail
