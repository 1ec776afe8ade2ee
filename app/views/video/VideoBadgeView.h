#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace tf::app {

// The play glyph over a video's still, with its length in a pill at the
// bottom right when known. Clicks pass through to what lies below.
class VideoBadgeView : public QWidget {
public:
    explicit VideoBadgeView(QWidget* parent = nullptr);

    void setLength(const std::optional<QString>& length);
    const std::optional<QString>& length() const { return length_; }

    // The pill's rectangle for a text width, in a view of `bounds`.
    static QRectF pillRect(const QRectF& bounds, double textWidth);
    // The badge centred in `bounds`, as the view draws it.
    static void draw(QPainter& painter, const QRectF& bounds, const std::optional<QString>& length);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> length_;
};

} // namespace tf::app
