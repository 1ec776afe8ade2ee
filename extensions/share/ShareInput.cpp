/*
 * Turns command-line arguments and dropped data into inputs whose attachments carry loads,
 * functions that deliver their value through a callback. Nothing is read from a file here until a
 * load is called: known values answer within the call, file contents come from a pool thread. Both
 * ways in use ofAddress() to tell web addresses and files from the rest, but they treat the rest
 * differently: the command line shares it as text, a drop leaves it out and falls back to its text
 * only when no attachment came of it.
 */
#include "extensions/share/ShareInput.h"

#include "core/model/values/JSONValue.h"
#include "extensions/share/ShareArgumentError.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QThreadPool>
#include <QUrl>

namespace tf::share {
namespace {

bool isWebAddress(const QUrl& url)
{
    // The host is required too, so "https:" alone is no web address and neither is a mailto
    // address.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

ShareAttachment::Load known(QVariant value)
{
    // Calls done before the load itself returns, on the caller's thread, so a caller must be ready
    // for a value while it is still starting loads.
    return [value = std::move(value)](const ShareAttachment::Done& done) { done(value); };
}

// Text that is UTF-8 and no binary file in disguise.
std::optional<QString> decodedText(const QByteArray& bytes)
{
    // A zero byte is valid UTF-8, so the decoder below would let it through.
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> firstWebAddress(const QString& list)
{
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that a list with CRLF line ends leaves on each
        // entry.
        const QString entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith(QLatin1Char('#')))
            continue;
        if (isWebAddress(QUrl(entry, QUrl::StrictMode)))
            return entry;
    }
    return std::nullopt;
}

// The file's text, when it is a readable UTF-8 file of a sane size.
std::optional<QString> readText(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumSharedFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The size may have changed since the check above; the bound keeps the read to one byte past
    // the limit even if the file has grown.
    return decodedText(file.read(maximumSharedFileBytes + 1));
}

// Reads on the thread pool, so the sheet never waits for the disk.
ShareAttachment::Load fileLoad(const QString& path, bool asAddressList)
{
    return [path, asAddressList](const ShareAttachment::Done& done) {
        // The task holds its own copies of the path and of done, since the load call has returned
        // by the time it runs; done is then called on the pool thread.
        QThreadPool::globalInstance()->start([path, asAddressList, done] {
            auto text = readText(path);
            // A list without a web address turns the text into nothing, and done still gets its
            // one call.
            if (text && asAddressList)
                text = firstWebAddress(*text);
            done(text ? std::optional<QVariant>(*text) : std::nullopt);
        });
    };
}

// Leaves i on the value, so the caller's loop steps past it: for "--text" at 1 and "hi" at 2, i
// becomes 2 and the loop goes on at 3. The next argument is taken whatever it looks like, so
// "--title --text" gives the title "--text".
QString valueOf(const QStringList& arguments, qsizetype& i)
{
    if (i + 1 >= arguments.size())
        throw ShareArgumentError(QStringLiteral("%1 needs a value.").arg(arguments.at(i)));
    return arguments.at(++i);
}

QVariantMap pageFrom(const QString& json)
{
    const auto parsed = JSONValue::tryParse(json.toUtf8(), 8);
    if (!parsed || !parsed->isObject())
        throw ShareArgumentError(QStringLiteral("--page-json needs a JSON object."));
    QVariantMap page;
    for (const auto& [key, value] : *parsed->objectValue()) {
        if (const auto text = value.stringValue())
            page.insert(key, *text);
    }
    return page;
}

} // namespace

ShareAttachment ShareAttachment::ofURL(const QString& url)
{
    return {std::nullopt, known(url), std::nullopt};
}

ShareAttachment ShareAttachment::ofText(const QString& text)
{
    return {std::nullopt, std::nullopt, known(text)};
}

ShareAttachment ShareAttachment::ofPage(const QVariantMap& page)
{
    return {known(page), std::nullopt, std::nullopt};
}

ShareAttachment ShareAttachment::ofFile(const QString& path)
{
    // Its type by name, as the desktop's "Open with" chose it; the reading waits.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Asked before text/plain, because Qt lets text types inherit text/plain and an address list
    // would otherwise be shared as its raw text.
    if (type.inherits(QStringLiteral("text/uri-list")))
        return {std::nullopt, fileLoad(path, true), std::nullopt};
    if (type.inherits(QStringLiteral("text/plain")))
        return {std::nullopt, std::nullopt, fileLoad(path, false)};
    // An attachment with no loads is still an attachment, so ofAddress() reports the file as
    // recognised and its path is not shared as text.
    return {};
}

std::optional<ShareAttachment> ShareInput::ofAddress(const QString& argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    if (isWebAddress(url))
        return ShareAttachment::ofURL(url.toString(QUrl::FullyEncoded));
    if (url.isLocalFile())
        return ShareAttachment::ofFile(url.toLocalFile());
    // The path is made absolute now, so the later read does not depend on the working directory.
    if (!argument.isEmpty() && QFileInfo(argument).isFile())
        return ShareAttachment::ofFile(QFileInfo(argument).absoluteFilePath());
    return std::nullopt;
}

std::vector<ShareInput> ShareInput::fromArguments(const QStringList& arguments)
{
    // Gathers the title, texts and pages of all options into a single input, wherever they stand
    // on the command line.
    ShareInput options;
    std::vector<ShareInput> inputs;
    // arguments[0] is the program.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--title"))
            options.pageTitle = valueOf(arguments, i);
        else if (argument == QStringLiteral("--text"))
            options.attachments.push_back(ShareAttachment::ofText(valueOf(arguments, i)));
        else if (argument == QStringLiteral("--page-json"))
            options.attachments.push_back(ShareAttachment::ofPage(pageFrom(valueOf(arguments, i))));
        else if (auto attachment = ofAddress(argument))
            inputs.push_back({std::nullopt, {std::move(*attachment)}});
        else
            inputs.push_back({std::nullopt, {ShareAttachment::ofText(argument)}});
    }
    // The options go in front, so their values, already known, are delivered before those of the
    // other arguments and win the fields they fill.
    if (options.pageTitle || !options.attachments.empty())
        inputs.insert(inputs.begin(), std::move(options));
    return inputs;
}

ShareInput ShareInput::fromMimeData(const QMimeData& data)
{
    ShareInput input;
    for (const QUrl& url : data.urls()) {
        if (auto attachment = ofAddress(url.toString(QUrl::FullyEncoded)))
            input.attachments.push_back(std::move(*attachment));
    }
    if (input.attachments.empty() && data.hasText())
        input.attachments.push_back(ShareAttachment::ofText(data.text()));
    return input;
}

} // namespace tf::share
