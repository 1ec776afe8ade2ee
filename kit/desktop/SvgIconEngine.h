#pragma once

#include <QByteArray>
#include <QIconEngine>

namespace tf::kit {

// An icon drawn from SVG text at any size (our own symbol art).
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QByteArray svg);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    bool isNull() override;
    QString key() const override;

private:
    QByteArray svg_;
};

} // namespace tf::kit
