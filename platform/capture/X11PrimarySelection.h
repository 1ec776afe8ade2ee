#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace tf {

// The text of the PRIMARY selection (what is selected in the program that
// owns it), asked on a connection of its own so that the program's own
// event queue never sees the answer and a mute owner only costs the
// timeout. Text handed over in pieces (INCR), no owner, a refusal or no
// display: none.
class X11PrimarySelection {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{500};

    // `display` as in $DISPLAY; empty: $DISPLAY itself.
    static std::optional<QString> text(const QByteArray& display = {},
        std::chrono::milliseconds timeout = defaultTimeout);
};

} // namespace tf
