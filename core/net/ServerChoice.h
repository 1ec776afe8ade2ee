#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace tf {

// The server menu of the sign-in window.
class ServerChoice {
public:
    enum Value { production, staging, thisMac, other };

    static QString productionURL();
    static QString stagingURL();
    // The development server on this machine (plain http, loopback).
    static QString thisMacURL();
    // Addresses the service used before, so an old preset still selects its choice.
    static const QMap<QString, ServerChoice>& formerURLs();

    constexpr ServerChoice(Value value) : value_(value) {}
    static std::optional<ServerChoice> fromRawValue(const QString& raw);
    static QList<ServerChoice> allCases();

    Value value() const { return value_; }
    QString rawValue() const;
    QString title() const;
    std::optional<QString> url() const;

    static QList<ServerChoice> choices(bool development, std::optional<bool> thisMac);

    // The preselected choice and the text for the address field.
    struct Initial;
    static Initial initial(const std::optional<QString>& preset, bool development, std::optional<bool> thisMac);

    // The base address of a choice; for other, of the typed text. None when
    // it is no usable address, and for plain http to another machine.
    static std::optional<QUrl> address(ServerChoice choice, const QString& other);

    friend bool operator==(ServerChoice a, ServerChoice b) { return a.value_ == b.value_; }

private:
    Value value_;

public:
    // The sign-in window's line on where the user signs in: none for
    // production and for an unusable address, else "Signing in to
    // <host>[:<port>]".
    static std::optional<QString> summary(ServerChoice choice, const QString& other);
    // The label of the control that opens the server choices.
    static QString moreLabel(ServerChoice choice);
};

struct ServerChoice::Initial {
    ServerChoice choice;
    QString other;
};

} // namespace tf
