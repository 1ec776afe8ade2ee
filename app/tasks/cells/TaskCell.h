#pragma once

#include "app/tasks/cells/InkLabel.h"
#include "app/views/Hashtags.h"
#include "app/views/KindTile.h"
#include "app/views/controls/ThemeDrawn.h"
#include "core/present/TaskRowContent.h"

#include <QWidget>

#include <optional>
#include <span>

class QLabel;

namespace tf::app {

class AppModel;
class AvatarView;
class ChipLabel;
class CountChip;
class HoverImageButton;
class TaskTitleLabel;
class ThemeCheckbox;
struct Palette;

// The content of a to-do row, reused by the identifier "TaskCell": the tick
// box (or the item's kind tile), the title, a grey meta line, the
// indicators (who has it open, subtasks, links, comments, due text,
// assignee) and the star. The cell ticks and stars by itself; a press on a
// hashtag of an open to-do's title searches for the tag. Every subview is
// named by its field, so the row reads through kit::RowFields.
class TaskCell : public QWidget, public ThemeDrawn {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("TaskCell");

    // `tiles`: where the kind tile takes marks and pictures from (the shared caches when empty).
    explicit TaskCell(AppModel& model, QWidget* parent = nullptr, KindTile::Sources tiles = {});

    void configure(const TaskRowContent& content);
    const TaskRowContent& content() const { return content_; }
    bool hasContent() const { return hasContent_; }
    std::optional<QString> drawnTheme() const override { return drawnTheme_; }

    static constexpr int assigneeSide = 20;
    // The title's and the due text's fonts in this look.
    static QFont titleFont(const Palette& palette);
    static QFont dueFont(const Palette& palette);
    // The width the title may take in a cell `width` wide beside the shown
    // indicators of these widths.
    static int titleRoom(int width, std::span<const int> indicatorWidths);

    // "Assigned to " and "Me", the person's name or "Someone".
    QString assigneeTooltip(const QString& userID) const;

    void toggleCompleted();
    void toggleStarred();

    ThemeCheckbox* check() const { return check_; }
    KindTile* kindTile() const { return kindTile_; }
    TaskTitleLabel* title() const { return title_; }
    QLabel* meta() const { return meta_; }
    InkLabel* date() const { return date_; }
    CountChip* chip() const { return chip_; }
    CountChip* links() const { return links_; }
    CountChip* comments() const { return comments_; }
    ChipLabel* herePill() const { return herePill_; }
    AvatarView* assignee() const { return assignee_; }
    HoverImageButton* star() const { return star_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void configureBox(const Palette& palette, const std::optional<QDateTime>& tickStart);
    void configureKind(const Palette& palette);
    void configureTitle(const Palette& palette, const std::optional<QDateTime>& tickStart);
    void configureMeta(const Palette& palette);
    void configureCounts(const Palette& palette);
    void configureHere(const Palette& palette);
    void configureAssignee();
    void configureDue(const Palette& palette);
    void configureStar(const Palette& palette);
    void setStarPictures(const Palette& palette);
    void configureTap();
    void layOut();
    // The tags that can be pressed, in the cell's coordinates; none on a struck row.
    std::vector<TagHit> pressableTags() const;
    void pictureArrived(const QString& taskID);

    AppModel& model_;
    std::optional<QString> drawnTheme_;
    ThemeCheckbox* check_;
    KindTile* kindTile_;
    TaskTitleLabel* title_;
    QLabel* meta_;
    ChipLabel* herePill_;
    CountChip* chip_;
    CountChip* links_;
    CountChip* comments_;
    InkLabel* date_;
    AvatarView* assignee_;
    HoverImageButton* star_;
    // The tile's placement: centred on the box, or inset for a web link.
    bool tileInset_ = false;
    int tileSide_ = 22;
    TaskRowContent content_;
    bool hasContent_ = false;
    // The star's pictures as last set: starred or not, under which look.
    std::optional<std::pair<bool, QString>> starDrawn_;
};

} // namespace tf::app
