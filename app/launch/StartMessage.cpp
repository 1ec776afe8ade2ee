/*
 * Turns a second start's links into one message and back. links picks them from the arguments,
 * encode writes them as words separated by spaces, and decode accepts a message only if every word
 * is good, so a damaged one yields no links rather than some of them.
 */
#include "app/launch/StartMessage.h"

namespace tf::app::StartMessage {

namespace {

const QByteArray reopen = QByteArrayLiteral("reopen");
const QByteArray open = QByteArrayLiteral("open");
constexpr auto base64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QStringList links(const QStringList& arguments)
{
    QStringList found;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')) && arguments[i].contains(QLatin1Char(':'))) {
            found << arguments[i];
        }
    }
    return found;
}

QByteArray encode(const QStringList& links)
{
    if (links.isEmpty()) {
        return reopen;
    }
    QByteArray message = open;
    for (const QString& link : links) {
        // The link "a:b" becomes the word "YTpi" and the message "open YTpi"; base64url contains
        // no space, so decode can split at spaces.
        message += ' ' + link.toUtf8().toBase64(base64);
    }
    return message;
}

std::optional<QStringList> decode(const QByteArray& message)
{
    if (message == reopen) {
        return QStringList();
    }
    const QList<QByteArray> words = message.split(' ');
    if (words.size() < 2 || words.first() != open) {
        return std::nullopt;
    }
    QStringList links;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(words[i], base64 | QByteArray::AbortOnBase64DecodingErrors);
        // An empty word, as from two spaces in a row, spoils the message too.
        if (!decoded || decoded.decoded.isEmpty()) {
            return std::nullopt;
        }
        links << QString::fromUtf8(decoded.decoded);
    }
    return links;
}

} // namespace tf::app::StartMessage
