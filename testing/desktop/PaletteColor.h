#pragma once

// Test code only: one colour of the application palette set for a scope,
// the palette before it put back at its end.

#include <QApplication>
#include <QPalette>

namespace tf::testing {

class PaletteColor {
public:
    PaletteColor(QPalette::ColorRole role, const QColor& color)
    {
        QPalette palette = saved_;
        palette.setColor(role, color);
        QApplication::setPalette(palette);
    }
    ~PaletteColor() { QApplication::setPalette(saved_); }
    PaletteColor(const PaletteColor&) = delete;
    PaletteColor& operator=(const PaletteColor&) = delete;

private:
    QPalette saved_ = QApplication::palette();
};

} // namespace tf::testing
