/*
 * Sorts one typed text into a page, a link or a to-do and fills the fields that belong to that
 * kind. parse() first takes off the star marks, then tries the kinds in a fixed order, and the
 * first that fits wins; the quick-add rules get what is left. Pages are cut into title and body by
 * split(), and links without words of their own take their title from host(). previewAddress()
 * goes through parse() too, so a preview appears only for text that would become a link.
 */
#include "core/present/MixedAdd.h"

#include "core/model/values/Text.h"
#include "core/present/QuickAddWords.h"

#include <QRegularExpression>
#include <QUrl>

namespace tf {

namespace {

bool containsNewline(const QString& text)
{
    for (char32_t s : Text::scalars(text)) {
        if (MixedAdd::isNewline(s))
            return true;
    }
    return false;
}

// The text after a page command ("page:" or "/page"), or nothing.
std::optional<QString> pageCommand(const QString& text)
{
    QString rest;
    if (text.startsWith(QLatin1String("page:"), Qt::CaseInsensitive)) {
        rest = text.mid(5);
    } else if (text.startsWith(QLatin1String("/page"), Qt::CaseInsensitive)) {
        // The word must end after "/page": "/pages" leaves "s" and is no command. "page:" needs no
        // such check, as its colon already ends the word.
        rest = text.mid(5);
        if (!rest.isEmpty() && rest[0] != u' ' && rest[0] != u':' && !MixedAdd::isNewline(rest[0].unicode()))
            return std::nullopt;
        qsizetype colons = 0;
        while (colons < rest.size() && rest[colons] == u':')
            ++colons;
        rest = rest.mid(colons);
    } else {
        return std::nullopt;
    }
    const QString command = Text::trimmed(rest);
    // A command with nothing after it is no command, so a bare "page:" goes on to the other kinds.
    if (command.isEmpty())
        return std::nullopt;
    return command;
}

MixedAdd pageItem(const MixedAdd::Split& split, bool starred)
{
    MixedAdd item;
    item.kind = TaskRecord::Kind::page;
    item.title = split.title;
    item.page = split.page;
    item.starred = starred;
    return item;
}

std::optional<MixedAdd> link(const QString& text, bool starred)
{
    static const QRegularExpression address(
        QStringLiteral("https?://\\S+"), QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = address.match(text);
    // Only the first address is looked at, and it must touch the start or the end of the text. One
    // in the middle of a sentence leaves the text a to-do.
    if (!m.hasMatch() || (m.capturedStart() != 0 && m.capturedEnd() != text.size()))
        return std::nullopt;
    MixedAdd item;
    item.kind = TaskRecord::Kind::link;
    item.url = m.captured();
    // At least one side of the address is empty here, so the added space is surplus; taking the
    // words and joining them again drops it along with any doubled spaces.
    const QString rest = text.left(m.capturedStart()) + u' ' + text.mid(m.capturedEnd());
    item.title = Text::words(rest).join(u' ');
    if (item.title.isEmpty())
        item.title = MixedAdd::host(*item.url);
    item.starred = starred;
    return item;
}

} // namespace

bool MixedAdd::isNewline(char32_t s)
{
    return (s >= 0x0A && s <= 0x0D) || s == 0x85 || s == 0x2028 || s == 0x2029;
}

MixedAdd MixedAdd::parse(const QString& typed, const QDateTime& now, const QTimeZone& zone, const QuickAdd::Dates& dates)
{
    QString text = Text::trimmed(typed);
    bool starred = false;
    // The mark needs a space after it unless it stands alone: "! Milk" is starred, "!Milk" is not.
    if (text == QLatin1String("!") || text.startsWith(QLatin1String("! "))) {
        text = Text::trimmedSpacesAndTabs(text.mid(1));
        starred = true;
    }
    // Works on what the first step left, so a text marked at both ends loses both marks.
    if (text.endsWith(QLatin1String(" !"))) {
        text = Text::trimmedSpacesAndTabs(text.chopped(1));
        starred = true;
    }
    const auto isPageSeparator = [](char32_t s) { return s == U';' || isNewline(s); };
    // Must come before the line-break check, or "page: Plan" with more lines below would keep
    // "page:" in its title. A semicolon cuts only here, since elsewhere it is ordinary text.
    if (const std::optional<QString> command = pageCommand(text))
        return pageItem(split(*command, isPageSeparator), starred);
    // Comes before the link check, so several lines that begin with an address make a page.
    if (containsNewline(text))
        return pageItem(split(text, isNewline), starred);
    if (std::optional<MixedAdd> item = link(text, starred))
        return *item;

    MixedAdd item;
    item.quick = QuickAdd::reading(text, dates, now, zone);
    item.title = item.quick->title;
    // A star may come from the marks taken off above or from the quick-add reading; either is
    // enough.
    item.starred = starred || item.quick->starred;
    return item;
}

MixedAdd::Split MixedAdd::split(const QString& text, const std::function<bool(char32_t)>& inSet)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t s = text[i].unicode();
        qsizetype units = 1;
        // A character beyond U+FFFF takes two units in a QString. The pair is joined so that the
        // set is asked about the real character, and `units` then steps over both halves.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            s = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (inSet(s)) {
            const QString left = Text::trimmed(text.left(i));
            const QString right = Text::trimmed(text.mid(i + units));
            // With nothing before the separator, the rest becomes the title and is not cut again:
            // ";Plan;milk" gives the title "Plan;milk" and no page. "Plan;milk;eggs" gives "Plan"
            // and the page "milk;eggs".
            if (left.isEmpty())
                return {right, std::nullopt};
            return {left, right.isEmpty() ? std::nullopt : std::optional<QString>(right)};
        }
        i += units - 1;
    }
    return {Text::trimmed(text), std::nullopt};
}

std::optional<QString> MixedAdd::previewAddress(const QString& text)
{
    // Only the kind and the address count here, and neither depends on the time.
    const MixedAdd item = parse(text, QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()), QTimeZone::utc(),
        QuickAdd::Dates::tapped());
    if (item.kind != TaskRecord::Kind::link || !item.url)
        return std::nullopt;
    // The pattern for links accepts any run without spaces after the scheme, so the address is
    // parsed strictly before it is offered. What is returned is the text as typed, not QUrl's form
    // of it.
    const QUrl url(*item.url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return item.url;
}

QString MixedAdd::host(const QString& address)
{
    // Ends at the first "/", "?" or "#", so a port stays in the title. An address that does not
    // fit is returned whole, which keeps the title from being empty.
    static const QRegularExpression origin(QStringLiteral("^https?://[^/?#]+"));
    const QRegularExpressionMatch m = origin.match(address);
    if (!m.hasMatch())
        return address;
    QString host = m.captured();
    host.remove(0, host.indexOf(QLatin1String("://")) + 3);
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

} // namespace tf
