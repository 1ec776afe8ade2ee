#pragma once

#include <QLabel>
#include <QStringList>

namespace tf::kit {

// A wrapping label of plain text that shows at most a few lines, the last
// ending in "…" when more would follow. text() stays the whole text; its
// height is that of the lines shown.
class LineLimitedLabel : public QLabel {
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maximumLines, QWidget* parent = nullptr);

    // The lines as drawn at this width.
    QStringList shownLines(int width) const;
    QStringList shownLines() const { return shownLines(contentsRect().width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maximumLines_;
};

} // namespace tf::kit
