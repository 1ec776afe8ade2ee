#pragma once

#include <QImage>
#include <QWidget>

namespace tf::app::detail {

// A picture that covers its whole view, scaled by aspect fill and centred
// with the overflow cut off. It asks for no size, so a picture never pushes
// the layout around; an empty or zero-sized image draws nothing. Its
// corners are rounded by `cornerRadius`, with smooth edges.
class FillImageView : public QWidget {
public:
    explicit FillImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void setCornerRadius(double radius);

    // Where the image is drawn for a view of `bounds`; empty for no image.
    static QRectF fillRect(const QSizeF& image, const QRectF& bounds);

    QSize sizeHint() const override { return {-1, -1}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    double cornerRadius_ = 0;
};

} // namespace tf::app::detail
