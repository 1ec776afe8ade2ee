#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>

namespace tf::cli {

// `tf <command> [--flag value | --switch]...`, read against the flags the
// command takes. UsageError names the first thing that does not fit.
struct CommandLine {
    QString command;
    std::map<QString, QStringList> values;
    std::set<QString> switches;

    struct Accepted {
        std::set<QString> single;   // once, with a value
        std::set<QString> repeated; // any number of times, each with a value
        std::set<QString> switches; // no value
    };

    static CommandLine parse(const QStringList& arguments, const std::map<QString, Accepted>& commands);

    std::optional<QString> value(const QString& flag) const;
    bool has(const QString& flag) const { return switches.count(flag) > 0; }
    QStringList all(const QString& flag) const;
};

} // namespace tf::cli
