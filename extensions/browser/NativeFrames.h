#pragma once

#include "platform/error/TfError.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace tf::browser {

// A frame the host cannot take: longer than it allows, or cut short by the
// end of the input.
class FrameError : public TfError {
public:
    using TfError::TfError;
};

// The browsers' native messaging: each message is its length as a 32-bit
// unsigned number in the machine's byte order, then that many bytes of
// UTF-8 JSON.
class NativeFrames {
public:
    // Larger than any page our extension sends, a snapshot at its cap
    // included, and far below what a reader could be made to allocate.
    static constexpr std::uint32_t maximumLength = 32u * 1024u * 1024u;

    // Reads and writes the given descriptors (standard input and output).
    NativeFrames(int input, int output) : input_(input), output_(output) {}

    // The next message; none at the end of the input between two frames.
    // Throws FrameError for a length over the cap (nothing is allocated
    // for it) or an input that ends inside a frame.
    std::optional<QByteArray> read();
    // Writes one frame and all of it; false when the output is gone.
    bool write(const QByteArray& message);

    // The four length bytes in the machine's order.
    static QByteArray header(std::uint32_t length);

private:
    // How many bytes it got before the end of the input.
    std::size_t readFully(char* into, std::size_t count);

    int input_;
    int output_;
};

} // namespace tf::browser
