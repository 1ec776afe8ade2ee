#pragma once

#include <QPalette>

namespace tf::kit {

// The application palette, light or dark. The program puts a palette of its
// own in force only for a look the desktop's palette lacks, and keeps the
// desktop's meanwhile: AppearanceService still reads the desktop's lightness
// under it, and the desktop's own palette comes back when its look is wanted
// again. Widgets only, main thread.
class ApplicationPalette {
public:
    // The application's palette, or the desktop's while one of ours is in force.
    static QPalette desktop();
    static bool isDark(const QPalette& palette);
    // Puts a palette of that darkness in force, the desktop's when it is one;
    // false when it already was, and then nothing is set.
    static bool show(bool dark);

    static QPalette dark();
    static QPalette light();
};

} // namespace tf::kit
