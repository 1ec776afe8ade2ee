#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop entry's actions: `--action add-text` or `--action capture`
// on the command line, handed by a second start to the running program as
// one line of its one-program channel.
namespace tf::app::StartAction {

// The action a start names; none without one or for a name not offered.
std::optional<QString> named(const QStringList& arguments);

QByteArray encode(const QString& action);
// The action of a message; none for any other message.
std::optional<QString> decode(const QByteArray& message);

} // namespace tf::app::StartAction
