#pragma once

#include "app/shell/Palette.h"
#include "core/present/CommentContent.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;

namespace tf::app {
class AppModel;
class AvatarView;
} // namespace tf::app

namespace tf::app::detail {

class FadeView;

// The floating bubble with the newest comment while it is out of view: the
// author's face, the comment on one line, the author line and a count of
// the other comments. One button to a person and to assistive technology:
// a click anywhere on it, also on the face or the text, runs onClick once.
class LatestCommentBubble : public QAbstractButton {
    Q_OBJECT

public:
    explicit LatestCommentBubble(AppModel& model, QWidget* parent = nullptr);
    ~LatestCommentBubble() override;

    // Fills the bubble with `latest` and the number of the other comments
    // shown, and colours the fade behind it.
    void fill(const CommentContent& latest, int others, const Palette& palette);

    std::function<void()> onClick;

    // The pane places the fade; the bubble only colours it.
    void setFade(FadeView* fade)
    {
        fade_ = fade;
        filled_.reset();
    }

    AvatarView& avatar() const { return *avatar_; }
    // The one line of comment text, the author line and the count, as set;
    // drawn elided where they do not fit.
    const QString& line() const { return line_; }
    const QString& who() const { return who_; }
    QLabel& countBox() const { return *countBox_; }
    QRect lineRect() const;
    QRect whoRect() const;

    static constexpr int bubbleHeight = 46;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void run();
    void place();

    AvatarView* avatar_;
    QLabel* countBox_;
    QPointer<FadeView> fade_;
    QString line_;
    QString who_;
    // Where the owner part of the author line starts, when there is one.
    std::optional<qsizetype> ownerFrom_;
    std::optional<Palette> palette_;
    // What it was filled with last, so the same again costs nothing.
    struct Filled {
        CommentContent latest;
        int others;
        QString drawnKey;
        friend bool operator==(const Filled&, const Filled&) = default;
    };
    std::optional<Filled> filled_;
};

} // namespace tf::app::detail
