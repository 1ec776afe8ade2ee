#pragma once

#include <QString>

#include <optional>

namespace tf {

// A name being edited in place: whose name it is and what it read when the
// edit began.
struct NameEdit {
    QString id;
    QString original;

    // The new name when the edit yields a real change, else nothing.
    std::optional<QString> rename(const QString& text, bool cancelled) const;
    bool belongs(const std::optional<QString>& otherID) const;

    friend bool operator==(const NameEdit&, const NameEdit&) = default;
};

} // namespace tf
