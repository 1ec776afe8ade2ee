#pragma once

#include "app/detail/thread/MetaLineLabel.h"
#include "core/accounts/ReportPrompt.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace tf::app {
class AppModel;
class AvatarView;
} // namespace tf::app

namespace tf::app::detail {

class CommentTextField;

// One comment of the thread: the author's face, the text and the line under
// it (author, time, "edited"). The pane fills it in; edit and delete are set
// on the user's own comments, the report prompt on other people's. Light
// enough to make hundreds within a frame.
class CommentView : public QWidget {
    Q_OBJECT

public:
    explicit CommentView(AppModel& model, QWidget* parent = nullptr);
    ~CommentView() override;

    AvatarView& avatar() const { return *avatar_; }
    CommentTextField& text() const { return *text_; }
    MetaLineLabel& meta() const { return *meta_; }
    // The line under the text; `faint` is the stretch drawn fainter (an
    // agent's owner).
    void setMeta(const QString& line, std::optional<kit::TextRange> faint = std::nullopt);

    void setReport(std::optional<ReportPrompt> report) { report_ = std::move(report); }
    void setEdit(std::function<void()> edit) { edit_ = std::move(edit); }
    void setDelete(std::function<void()> remove) { delete_ = std::move(remove); }

    // The comment's menu, made afresh: Copy Text, then Edit Comment… and
    // Delete Comment when set, then the report item after a separator. Its
    // items do nothing once the view is gone.
    std::unique_ptr<QMenu> makeMenu();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void place();

    AppModel& model_;
    AvatarView* avatar_;
    CommentTextField* text_;
    MetaLineLabel* meta_;
    std::optional<ReportPrompt> report_;
    std::function<void()> edit_;
    std::function<void()> delete_;
};

} // namespace tf::app::detail
