/*
 * Makes new line ids, trims spaces and tabs and maps marks to attribute names, each as a free
 * function without state.
 */
#include "app/page/PageLineText.h"

#include "app/page/PageTextKeys.h"
#include "core/model/values/UUIDv7.h"

#include <QDateTime>

namespace tf::app::PageLineText {

QString newID()
{
    return UUIDv7::generate(QDateTime::currentDateTimeUtc()).toLower();
}

QString trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    // Text of nothing but spaces has already brought start up to end, so this loop stops at once
    // and the result is empty.
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

const QString& markKey(PageMark::Name name)
{
    switch (name) {
    case PageMark::Name::bold:
        return PageTextKeys::bold;
    case PageMark::Name::italic:
        return PageTextKeys::italic;
    case PageMark::Name::code:
        return PageTextKeys::code;
    // Underline leaves the switch for the final return, so every path returns a reference.
    case PageMark::Name::underline:
        break;
    }
    return PageTextKeys::underline;
}

} // namespace tf::app::PageLineText
