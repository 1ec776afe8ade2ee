#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tf::app::detail {

// A borderless button of one line of plain text that ends in "…" where it
// does not fit: a related item's title, which opens it.
class RelatedTitle : public QAbstractButton {
    Q_OBJECT

public:
    explicit RelatedTitle(const QString& title, QWidget* parent = nullptr);

    void setInk(const QColor& color);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ink_;
};

} // namespace tf::app::detail
