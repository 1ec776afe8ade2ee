#pragma once

#include "core/net/LocalizedError.h"
#include "platform/error/TfError.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

namespace tf::LoginServer {

// The same address as ServerChoice::thisMacURL().
QString developmentURL();

// Why no server could be taken from the command line.
class Problem : public TfError, public LocalizedError {
public:
    enum class Kind {
        notAnAddress,
        none,
        // Plain http to another machine would carry the sign-in in clear.
        notSecure,
    };

    static Problem notAnAddress(QString text) { return Problem(Kind::notAnAddress, std::move(text)); }
    static Problem none() { return Problem(Kind::none, {}); }
    static Problem notSecure(QString text) { return Problem(Kind::notSecure, std::move(text)); }

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }
    QString description() const;
    QString localizedDescription() const override { return description(); }

    friend bool operator==(const Problem& a, const Problem& b) { return a.kind_ == b.kind_ && a.text_ == b.text_; }

private:
    Problem(Kind kind, QString text);
    static QString describe(Kind kind, const QString& text);

    Kind kind_;
    QString text_;
};

// The server of a command-line sign-in: --server, else the environment's,
// else the development server with --dev. Throws Problem and nothing else.
QUrl resolve(const std::optional<QString>& server, const std::optional<QString>& environment, bool dev);

// The sentence for a failed sign-in against `server`.
QString describe(const std::exception& error, const QString& server, bool withToken);

} // namespace tf::LoginServer
