/*
 * Turns typed text into the rows of the bar. Blank text gives the defaults, and text starting with
 * ">" searches commands alone. Other text gives commands, lists, items already found elsewhere and
 * closing rows for the text itself, in that order. searchWords applies the same trimming and the
 * same two exceptions, so it yields a text to look up just when results would use the hits.
 */
#include "core/themes/CommandSearch.h"

#include "core/model/values/Text.h"
#include "core/themes/CommandBar.h"

namespace tf {
namespace {

constexpr qsizetype commandsOnlyLimit = 8;

// Words may stand anywhere in the text and in any order. They must be lower-cased already, as only
// the text is lowered here.
bool holdsEvery(const QString& text, const QStringList& words)
{
    if (words.isEmpty())
        return true;
    const QString lower = Text::lowercased(text);
    for (const QString& word : words)
        if (!lower.contains(word))
            return false;
    return true;
}

} // namespace

// The prefix keeps rows of different kinds apart, so a list and an item with the same id still get
// different keys.
QString CommandSearch::Result::id() const
{
    struct Key {
        QString operator()(const Command& c) const { return QStringLiteral("command:") + c.id; }
        QString operator()(const List& l) const { return QStringLiteral("list:") + l.id; }
        QString operator()(const Hit& h) const { return QStringLiteral("item:") + h.taskID; }
        QString operator()(const ShowAll& a) const { return QStringLiteral("all:") + a.text; }
        QString operator()(const Add& a) const { return QStringLiteral("add:") + a.text; }
    };
    return std::visit(Key{}, value);
}

std::optional<QString> CommandSearch::searchWords(const QString& text)
{
    QString trimmed = Text::trimmedSpacesAndTabs(text);
    if (trimmed.isEmpty() || trimmed.startsWith(u'>'))
        return std::nullopt;
    return trimmed;
}

std::vector<CommandSearch::Result> CommandSearch::results(const QString& text, const std::vector<Command>& commands,
    const std::vector<Result>& defaults, const std::vector<std::pair<QString, QString>>& lists,
    const std::vector<Hit>& hits)
{
    const QString trimmed = Text::trimmedSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return defaults;
    std::vector<Result> out;
    if (trimmed.startsWith(u'>')) {
        // A lone ">" leaves no words, which keeps every command, so the first eight are shown.
        for (const Command& command : CommandBar::matches(trimmed.mid(1), commands, commandsOnlyLimit))
            out.push_back(Result::command(command));
        return out;
    }
    for (const Command& command : CommandBar::matches(trimmed, commands, commandLimit))
        out.push_back(Result::command(command));

    const QStringList words = Text::words(Text::lowercased(trimmed));
    qsizetype listsTaken = 0;
    for (const auto& [id, title] : lists) {
        // Counts the lists taken, not those looked at, so titles that do not match use up no
        // place.
        if (listsTaken == listLimit)
            break;
        if (holdsEvery(title, words)) {
            out.push_back(Result::list(id, title));
            ++listsTaken;
        }
    }

    // Hits are not checked against the words again; their order is kept and the surplus is cut.
    for (std::size_t i = 0; i < hits.size() && static_cast<qsizetype>(i) < itemLimit; ++i)
        out.push_back(Result::item(hits[i]));
    // Tests for hits at all, so the row appears even when every hit already fits.
    if (!hits.empty())
        out.push_back(Result::showAll(trimmed));
    // Added without a condition, so text that finds nothing still gives one row. It carries the
    // trimmed text in its original case.
    out.push_back(Result::add(trimmed));
    return out;
}

} // namespace tf
