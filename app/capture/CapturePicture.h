#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tf::app {

// The square picture of a capture's preview: the page image fitted into
// it, the site icon never enlarged, or a tinted symbol at its own size, on
// a rounded well.
class CapturePicture : public QWidget {
    Q_OBJECT

public:
    enum class Shows { nothing, pageImage, siteIcon, symbol };
    static constexpr int side = 56;
    static constexpr int symbolSide = 22;

    explicit CapturePicture(QWidget* parent = nullptr);

    void showImage(const QImage& image, Shows kind);
    void showSymbol(const QString& name);
    void setWell(const QColor& color);
    void setTint(const QColor& color);

    Shows shows() const { return shows_; }
    const QString& symbol() const { return symbol_; }
    const QImage& image() const { return image_; }
    // Where the image or symbol is drawn inside the well.
    QRect drawnRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shows shows_ = Shows::nothing;
    QImage image_;
    QString symbol_;
    QColor well_;
    QColor tint_;
};

} // namespace tf::app
