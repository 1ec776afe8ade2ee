/*
 * Turns the argument list into a command with its flags, and throws at the first argument that
 * does not fit. parse() finds the command's accepted flags, then walks the rest once, sorting each
 * flag into switches or values; value() and all() read the result back.
 */
#include "cli/CommandLine.h"

#include "cli/CliError.h"

namespace tf::cli {

CommandLine CommandLine::parse(const QStringList& arguments, const std::map<QString, Accepted>& commands)
{
    QStringList names;
    for (const auto& [name, accepted] : commands)
        names << name;
    if (arguments.isEmpty())
        throw UsageError(QStringLiteral("Usage: tf <%1> [options]").arg(names.join(QLatin1Char('|'))));
    CommandLine line;
    line.command = arguments.front();
    const auto found = commands.find(line.command);
    if (found == commands.end())
        throw UsageError(QStringLiteral("tf has no command %1 (it has %2)").arg(line.command, names.join(QStringLiteral(", "))));
    const Accepted& accepted = found->second;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString flag = arguments[i];
        std::optional<QString> inlineValue;
        // --agent=x=y splits at the first equals sign into --agent and x=y; a plain --agent stays
        // whole.
        if (const qsizetype eq = flag.indexOf(QLatin1Char('=')); flag.startsWith(QLatin1String("--")) && eq > 0) {
            inlineValue = flag.mid(eq + 1);
            flag = flag.left(eq);
        }
        // A switch written with a value, such as --no-browser=1, passes this by and is refused
        // below as a flag the command does not take.
        if (accepted.switches.count(flag) && !inlineValue) {
            line.switches.insert(flag);
            continue;
        }
        const bool single = accepted.single.count(flag) > 0;
        if (!single && !accepted.repeated.count(flag))
            throw UsageError(QStringLiteral("tf %1 does not take %2").arg(line.command, flag));
        if (!inlineValue && i + 1 >= arguments.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(flag));
        // The next argument is consumed as it stands, even when it begins with --.
        const QString value = inlineValue ? *inlineValue : arguments[++i];
        if (value.isEmpty())
            throw UsageError(QStringLiteral("%1 needs a value").arg(flag));
        // The lookup makes an empty list on first use, so a filled one means an earlier value.
        QStringList& values = line.values[flag];
        if (single && !values.isEmpty())
            throw UsageError(QStringLiteral("%1 is given twice").arg(flag));
        values << value;
    }
    return line;
}

std::optional<QString> CommandLine::value(const QString& flag) const
{
    const auto it = values.find(flag);
    if (it == values.end() || it->second.isEmpty())
        return std::nullopt;
    return it->second.front();
}

QStringList CommandLine::all(const QString& flag) const
{
    const auto it = values.find(flag);
    return it == values.end() ? QStringList() : it->second;
}

} // namespace tf::cli
