#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tf::app {

// A capsule 22 pixels tall with a small symbol and a count ("✓ 3"): the
// symbol in `ink`, a pixel smaller than the widget's font (12 pixels,
// semibold, unless set), then the text. A symbol
// name the icon theme lacks leaves only the text. Owners set the accessible
// name it reads as (static text).
class CountChip : public QWidget {
    Q_OBJECT

public:
    static constexpr int intrinsicHeight = 22;

    explicit CountChip(QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& name);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    QColor ink() const { return ink_; }
    void setInk(const QColor& color);
    QColor fill() const { return fill_; }
    void setFill(const QColor& color);

    // The symbol's side, or 0 without one.
    int symbolSide() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void changedSize();

    QString symbol_ = QStringLiteral("checkmark.square");
    QString text_;
    QColor ink_;
    QColor fill_ = Qt::transparent;
};

} // namespace tf::app
