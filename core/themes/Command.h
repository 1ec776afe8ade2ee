#pragma once

#include <QString>

namespace tf {

// One command of the command bar. The bar performs it by `id`, a fixed word
// ("star") or a prefix and a value ("move:" and a list id), and remembers it
// by that id; `label` is what is shown and matched against typing, `glyph`
// the symbol before it and `hint` its keys, or "✓" on a choice in effect.
struct Command {
    QString id;
    QString label;
    QString glyph;
    QString hint;

    bool operator==(const Command&) const = default;
};

} // namespace tf
