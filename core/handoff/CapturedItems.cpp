/*
 * Turns shared text, web pages and emails into inbox items and stores captured pages. fromPage()
 * reads the page's map, lets fromText() choose the title and then fills in the link details.
 * addCapture() builds on it: it saves the snapshot picture first, because the item carries the
 * picture's file name, and then hands the item to the writer. If the writer throws, the picture is
 * removed again, so no snapshot is left without its item.
 */
#include "core/handoff/CapturedItems.h"

#include "core/handoff/CaptureError.h"
#include "core/handoff/HandoffFiles.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"
#include "core/net/FileAccessError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace tf::CapturedItems {
namespace {

constexpr qsizetype kTitleLength = 250;
constexpr qsizetype kDescriptionLength = 1000;

std::optional<QString> trimmedText(const std::optional<QString>& text)
{
    return Text::trimmedNonEmpty(text);
}

// Removes every occurrence of the address, not just the first.
QString withoutAddress(QString text, const std::optional<QString>& url)
{
    if (url)
        text.remove(*url);
    return text;
}

// The loop returns in its first pass, so only the first non-empty line is considered. If that line
// holds nothing but the address there is no title, even when more lines follow.
std::optional<QString> firstLineTitle(const QString& text, const std::optional<QString>& url)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    for (const QString& line : text.split(breaks, Qt::SkipEmptyParts))
        return trimmedText(withoutAddress(line, url));
    return std::nullopt;
}

// Gives host and path without the outer slashes: host "a.example" with path "/x/" becomes
// "a.example/x". Query and fragment are left out.
std::optional<QString> addressTitle(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    QString hostAndPath = address.host() + address.path();
    while (hostAndPath.startsWith(QLatin1Char('/')))
        hostAndPath.remove(0, 1);
    while (hostAndPath.endsWith(QLatin1Char('/')))
        hostAndPath.chop(1);
    return hostAndPath;
}

// A missing key, a value that is not a string and a blank string all count as no value.
std::optional<QString> pageValue(const QVariantMap& page, const char* key)
{
    const QVariant value = page.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return trimmedText(value.toString());
}

std::optional<QString> hostWithoutWww(const QString& url)
{
    QString host = QUrl(url).host();
    if (host.startsWith(QStringLiteral("www.")))
        host.remove(0, 4);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

// Qt forgives missing padding and stray characters; the writers always pad.
bool isPaddedBase64(const QByteArray& text)
{
    if (text.size() % 4 != 0)
        return false;
    // At most two closing signs count as padding. "TQ==" has length 4 and padding 2, so T and Q
    // are checked; an equals sign further forward is not in the alphabet and fails.
    const qsizetype padding = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/';
        if (!alphabet)
            return false;
    }
    return true;
}

// The picture of a "data:image/..." address, when it decodes within bounds.
std::optional<QByteArray> snapshotBytes(const QString& address)
{
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QByteArray encoded = address.mid(comma + 1).toLatin1();
    if (!isPaddedBase64(encoded))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(encoded,
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The limit applies to the decoded picture, which is about three quarters of the encoded
    // length.
    if (!decoded || decoded.decoded.size() > maximumSnapshotBytes)
        return std::nullopt;
    return decoded.decoded;
}

// The snapshot's file name inside the inbox folder, when it was written.
std::optional<QString> saveSnapshot(const QString& itemID, const QVariantMap& page, const std::optional<QString>& base)
{
    const QVariant value = page.value(QStringLiteral("snapshot"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString address = value.toString();
    if (!address.startsWith(QStringLiteral("data:image/")))
        return std::nullopt;
    // Only ASCII can be Base64; anything else fails the decoding anyway.
    for (const QChar c : address) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const auto bytes = snapshotBytes(address);
    const auto folder = SharedInbox::directory(base);
    if (!bytes || !folder)
        return std::nullopt;
    const QString extension
        = address.startsWith(QStringLiteral("data:image/png")) ? QStringLiteral("png") : QStringLiteral("jpg");
    // The item's id ties the picture to its item. Only the name is returned, so whoever needs the
    // file has to join it with the inbox folder again.
    const QString name = itemID + QStringLiteral("-snapshot.") + extension;
    try {
        HandoffFiles::makeFolder(*folder);
        HandoffFiles::writeAtomically(QDir(*folder).filePath(name), *bytes);
    } catch (const FileAccessError&) {
        // The item is worth more than its picture: it is still written.
        return std::nullopt;
    }
    return name;
}

} // namespace

// The title is the page title, else the first line of the text, else host and path of the address;
// with none of these there is no item. The address is cut out of the text for the title and the
// comparison below, but the stored text keeps it.
std::optional<SharedInbox::Item> fromText(const std::optional<QString>& text, const std::optional<QString>& url,
    const std::optional<QString>& pageTitle)
{
    const auto t = trimmedText(text);
    const auto u = trimmedText(url);
    const auto line = t ? firstLineTitle(*t, u) : std::nullopt;
    const auto host = u ? addressTitle(*u) : std::nullopt;
    auto title = trimmedText(pageTitle);
    if (!title)
        title = line;
    if (!title)
        title = host;
    if (!title)
        return std::nullopt;
    const auto rest = t ? trimmedText(withoutAddress(*t, u)) : std::nullopt;
    std::optional<QString> itemText = t;
    // Text that would only repeat the title is dropped. "Great read" followed by the address
    // leaves "Great read" both as line and as rest, so no text is stored; a second line makes them
    // differ and the whole text stays. A page title that was passed in keeps the text in either
    // case.
    if (!pageTitle && (!rest || rest == line))
        itemText = std::nullopt;
    return SharedInbox::Item::make({.title = Text::firstCharacters(*title, kTitleLength), .url = u, .text = itemText});
}

std::optional<SharedInbox::Item> fromPage(const QVariantMap& page)
{
    const auto url = pageValue(page, "url");
    if (!url)
        return std::nullopt;
    const auto selection = pageValue(page, "selection");
    const auto title = pageValue(page, "title");
    auto item = fromText(selection, url, title);
    if (!item)
        return std::nullopt;
    // Puts back a selection that fromText() may have dropped as a repeat of the title: a page
    // capture keeps what was selected.
    item->text = selection;
    item->linkTitle = title;
    if (const auto description = pageValue(page, "description"))
        item->linkDescription = Text::firstCharacters(*description, kDescriptionLength);
    const auto image = pageValue(page, "image");
    // An image value that is not a usable address is left out without failing the capture.
    if (image && LinkRecord::isAddress(*image))
        item->imageURL = image;
    item->siteName = pageValue(page, "site");
    if (!item->siteName)
        item->siteName = hostWithoutWww(*url);
    return item;
}

// The sender's name is what stands before the angle bracket, freed of quotes, spaces and tabs at
// both ends. If nothing is left there, the text inside the brackets serves instead, and a sender
// without brackets is used whole. The title falls back from the subject to "Email from" with that
// name, and finally to "Email".
SharedInbox::Item email(const QString& subject, const QString& sender, const QString& messageID)
{
    const QString s = Text::trimmed(subject);
    const QString f = Text::trimmed(sender);
    QString name = f;
    const qsizetype angle = f.indexOf(QLatin1Char('<'));
    if (angle >= 0) {
        QString before = f.left(angle);
        const auto strip = [](QChar c) { return c == QLatin1Char('"') || Text::isSpaceOrTab(c.unicode()); };
        while (!before.isEmpty() && strip(before.front()))
            before.remove(0, 1);
        while (!before.isEmpty() && strip(before.back()))
            before.chop(1);
        name = before.isEmpty() ? f.mid(angle + 1).remove(QLatin1Char('>')) : before;
    }
    QString title = QStringLiteral("Email");
    if (!s.isEmpty())
        title = s;
    else if (!name.isEmpty())
        title = QStringLiteral("Email from ") + name;
    auto item = SharedInbox::Item::make({.title = Text::firstCharacters(title, kTitleLength),
        .url = LinkRecord::mailURL(messageID)});
    // Set only for a real subject, so the made-up titles never pass as the link's own.
    if (!s.isEmpty())
        item.linkTitle = s;
    item.siteName = name.isEmpty() ? QStringLiteral("Mail") : name;
    return item;
}

// The preview's title replaces only an untouched one: once the current title differs from the
// captured one, the edit wins.
QString titleAfterPreview(const QString& current, const QString& captured, const std::optional<QString>& previewTitle)
{
    const auto preview = trimmedText(previewTitle);
    if (current == captured && preview)
        return *preview;
    return current;
}

void addCapture(const QVariantMap& page, const std::optional<QString>& base)
{
    addCapture(page, base, SharedInbox::add);
}

void addCapture(const QVariantMap& page, const std::optional<QString>& base, const ItemWriter& write)
{
    auto item = fromPage(page);
    if (!item)
        throw CaptureError();
    // Stays empty when there is no usable picture or its file could not be written; the item is
    // stored all the same.
    item->snapshotPath = saveSnapshot(item->id, page, base);
    try {
        // The writer is a parameter, so a caller can put another in place of SharedInbox::add,
        // which the shorter overload passes.
        write(*item, base);
    } catch (...) {
        if (item->snapshotPath) {
            if (const auto folder = SharedInbox::directory(base))
                QFile::remove(QDir(*folder).filePath(*item->snapshotPath));
        }
        // Rethrows the writer's own error with its type intact; tryAddCapture() depends on that
        // type.
        throw;
    }
}

bool tryAddCapture(const QVariantMap& page, const std::optional<QString>& base)
{
    try {
        addCapture(page, base);
        // False covers an empty page, since CaptureError is a TfError, as well as other errors of
        // that family. Exceptions outside it still reach the caller.
        return true;
    } catch (const TfError&) {
        return false;
    }
}

} // namespace tf::CapturedItems
