#pragma once

#include <QIconEngine>
#include <QString>

namespace tf::kit {

// A symbol in the ink of the application's palette as it is drawn: its
// text colour, the highlighted text's where a menu item is highlighted, the
// disabled text's where it is disabled. A menu's icons then follow light and
// dark as its texts do, where a theme's symbols are drawn black.
class InkIconEngine : public QIconEngine {
public:
    explicit InkIconEngine(QString symbol);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    bool isNull() override;
    QString key() const override;

    // The colour a symbol is drawn in, in that mode.
    static QColor ink(QIcon::Mode mode);

private:
    QString symbol_;
};

} // namespace tf::kit
