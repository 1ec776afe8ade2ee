#pragma once

#include <QString>

#include <optional>

namespace tf {

// The name offered to a new account and the decision whether the typed one
// is worth storing. The server names new accounts with the same guess, so an
// accepted suggestion is already stored.
namespace SignInName {

// The domain that hides a user's real address behind a private relay; no
// name is guessed from an address there.
QString relayDomain();

// A display name from an e-mail address or a name, or none when the text
// does not look like a person's name.
std::optional<QString> guess(const QString& text);

// The trimmed typed name, or none when it is empty or is the suggestion.
std::optional<QString> toSave(const QString& typed, const std::optional<QString>& guess);

} // namespace SignInName
} // namespace tf
