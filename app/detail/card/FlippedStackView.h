#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>
#include <vector>

namespace tf::app::detail {

// The pane's scrolled content: views stacked from the top down at the
// stack's width, each at its height for that width; hidden views and the
// spacing after them take no room. `onLayout` runs after every pass, so the
// owner can keep measures that depend on where things ended up.
class FlippedStackView : public QWidget {
public:
    explicit FlippedStackView(QWidget* parent = nullptr);

    std::function<void()> onLayout;

    void addArrangedView(QWidget* view, int spacingAfter = 0);
    // Adds them all with one layout pass.
    void addArrangedViews(const std::vector<QWidget*>& views, int spacingAfter);
    void setSpacingAfter(QWidget* view, int spacing);
    void setMargins(const QMargins& margins);
    const std::vector<QWidget*>& arrangedViews() const { return views_; }
    // Stops arranging every view and hands them over, still children of the
    // stack, so the owner can delete them a few at a time.
    std::vector<QWidget*> takeArrangedViews();

    // Places every view now and runs onLayout.
    void relayout();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int heightOf(QWidget* view, int width) const;

    std::vector<QWidget*> views_;
    std::vector<int> spacing_;
    QMargins margins_;
    bool placing_ = false;
};

} // namespace tf::app::detail
