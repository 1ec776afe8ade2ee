#pragma once

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ColumnWriter.h"
#include "crdt/SavedChecksums.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tf::crdt::SavedBodies {

// Saved bodies taken apart and put together again, for the tests that alter them.

using Bytes = std::vector<std::uint8_t>;

// The two sections of a saved body, each with its encoding byte, length (and checksum), and
// the body's format version, which says how the history's columns are laid out.
struct Sections {
    Bytes state;
    Bytes history;
    std::uint8_t version = 0;
};

inline Sections split(const Bytes& saved)
{
    ByteReader in(std::span<const std::uint8_t>(saved).subspan(9));
    const auto take = [&](bool checksum) {
        const std::size_t before = in.remaining();
        in.byte();
        const std::size_t n = in.count(1);
        if (checksum) {
            in.fixed32();
        }
        in.bytes(n);
        const auto start = saved.end() - static_cast<std::ptrdiff_t>(before);
        return Bytes(start, start + static_cast<std::ptrdiff_t>(before - in.remaining()));
    };
    Sections s;
    s.version = saved[4];
    s.state = take(false);
    s.history = take(true);
    return s;
}

// A body of the given format version from two sections.
inline Bytes join(const Bytes& state, const Bytes& history, std::uint8_t version = 4)
{
    Bytes out{'T', 'F', 'D', 'C', version, 0, 0, 0, 0};
    out.insert(out.end(), state.begin(), state.end());
    out.insert(out.end(), history.begin(), history.end());
    SavedChecksums::repair(out);
    return out;
}

// A state section written plain, from its content.
inline Bytes plainState(const Bytes& content)
{
    ByteWriter out;
    out.byte(0);
    out.varint(content.size());
    out.bytes(content);
    return out.take();
}

// A state section in columns: one actor, clock 3, no heads, then what objects writes into the
// structure and the characters columns; the structure compressed when asked.
inline Bytes columnState(const std::function<void(ByteWriter&, ByteWriter&)>& objects, bool compress)
{
    ColumnWriter columns(2);
    columns[0].varint(1);
    columns[0].bytes(Bytes(16, 9));
    columns[0].varint(3);
    columns[0].varint(0);
    objects(columns[0], columns[1]);
    ByteWriter section;
    columns.writeTo(section, compress);
    return plainState(section.take());
}

// A history section of the given columns, stated to hold that many changes, stored plain (its
// checksum is written by join).
inline Bytes historySection(ColumnWriter& columns, std::uint64_t changes)
{
    ByteWriter content;
    content.varint(changes);
    columns.writeTo(content, true);
    ByteWriter history;
    history.byte(0);
    history.varint(content.buffer().size());
    history.fixed32(0);
    history.bytes(content.buffer());
    return history.take();
}

// The root holding key "t" with a text made by op 1, whose content the caller writes next.
inline void rootWithText(ByteWriter& w)
{
    for (std::uint64_t v : {1, 1}) { // objects besides the root, root entries
        w.varint(v);
    }
    w.string("t");
    for (std::uint64_t v : {1, 1, 0}) {
        w.varint(v);
    }
    w.byte(3);
    for (std::uint64_t v : {1, 0}) {
        w.varint(v);
    }
    w.byte(3);
}

} // namespace tf::crdt::SavedBodies
