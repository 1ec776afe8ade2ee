/*
 * Turns the text of an ended edit into a new name, or nothing if it was cancelled, blank or
 * unchanged after trimming.
 */
#include "core/model/rules/NameEdit.h"

#include "core/model/values/Text.h"

namespace tf {

std::optional<QString> NameEdit::rename(const QString& text, bool cancelled) const
{
    if (cancelled) {
        return std::nullopt;
    }
    QString name = Text::trimmed(text);
    if (name.isEmpty() || name == original) {
        return std::nullopt;
    }
    return name;
}

bool NameEdit::belongs(const std::optional<QString>& otherID) const
{
    return otherID && *otherID == id;
}

} // namespace tf
