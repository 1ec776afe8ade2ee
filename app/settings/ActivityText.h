#pragma once

#include "app/settings/ActivityLayout.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QStringList>

#include <vector>

namespace tf::app {

// Every label of the feed: plain text always (names and titles are other
// people's and are never read as markup), in runs of their own font and
// colour, on one line or wrapped onto a few, ending in "…" where the text
// has no room. text() is the whole text.
class ActivityText : public QLabel {
    Q_OBJECT

public:
    struct Run {
        QString text;
        QFont font;
        QColor color;
        // A line through the text in this colour; none when invalid.
        QColor strike;
    };

    explicit ActivityText(QWidget* parent = nullptr);
    ActivityText(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setRuns(std::vector<Run> runs);
    const std::vector<Run>& runs() const { return runs_; }
    // 1 by default; a label of more lines wraps at words in its first run's
    // font.
    void setMaximumLines(int lines);
    int maximumLines() const { return maximumLines_; }
    // The distance between wrapped lines; 0: the font's own.
    void setLineHeight(double height);

    // Text sits this far in from either side, as the desktop's labels do.
    static constexpr double inset = 2;
    // The width the whole text takes on one line with its insets, rounded up.
    int fittingWidth() const;
    // The lines as drawn at the label's width, the last one elided.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines `text` takes wrapped at words within `width` in `font`.
    static QStringList wrap(const QString& text, const QFont& font, double width);
    // The screen's measure for the feed's layout.
    static double measure(const QString& text, ActivityLayout::Text kind, double width);
    static QFont titleFont();
    static QFont commentFont();
    static constexpr double commentLineHeight = 17;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double lineHeight() const;
    void paintOneLine(QPainter& painter) const;
    void paintWrapped(QPainter& painter) const;

    std::vector<Run> runs_;
    int maximumLines_ = 1;
    double lineHeight_ = 0;
};

} // namespace tf::app
