#pragma once

#include "platform/session/IdleSource.h"

#include <memory>

namespace tf {

// The X server's own count (the screen-saver extension) on a connection of
// its own to $DISPLAY, whatever platform the program's windows use. No
// display or no extension: no answer.
class X11IdleSource final : public IdleSource {
public:
    X11IdleSource();
    ~X11IdleSource() override;
    X11IdleSource(const X11IdleSource&) = delete;
    X11IdleSource& operator=(const X11IdleSource&) = delete;

    bool available() const;
    QCoro::Task<std::optional<double>> secondsSinceLastInput() override;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace tf
