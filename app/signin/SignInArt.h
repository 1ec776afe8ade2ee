#pragma once

#include "app/shell/Palette.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;

namespace tf::app {

// The left half of the sign-in window: the program's icon, name and tagline
// over a coloured glow on paper. Blank until it is given a palette; each
// palette recolours and redraws it.
class SignInArt : public QWidget {
public:
    explicit SignInArt(QWidget* parent = nullptr);

    const std::optional<Palette>& themePalette() const { return palette_; }
    void setThemePalette(std::optional<Palette> palette);

    QLabel* icon() const { return icon_; }
    QLabel* name() const { return name_; }
    QLabel* tagline() const { return tagline_; }

    // Where the glows are centred and how far they reach, for this size.
    struct Glows {
        QPointF center;
        double glowRadius;
        double highlightRadius;
    };
    static Glows glows(const QSize& size, bool dark);

    // A radial glow of `color` fading to nothing at `radius`, stretched
    // horizontally by `stretch` about its centre.
    static void glow(QPainter& painter, const QColor& color, QPointF center, double radius, double stretch);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // A rounded square's shadow, `blur` pixels soft on every side (the image
    // is that much larger than the square).
    static QImage softShadow(QSize square, double corner, const QColor& color, int blur, double pixelRatio);

private:
    void placeStack();
    QRectF iconSquare() const;
    QImage paintGround(double pixelRatio) const;
    static void boxBlur(QImage& mask, int radius, bool horizontal);

    std::optional<Palette> palette_;
    QWidget* stack_;
    QLabel* icon_;
    QLabel* name_;
    QLabel* tagline_;
    // The paper, glows and icon shadow as last drawn.
    QImage ground_;
};

} // namespace tf::app
