/*
 * Shapes an attached file as MCP content and decides when it is too big for that. The two
 * questions are separate: linksInstead goes by the size in the record, while block encodes
 * whatever bytes it is given, so a caller has to ask linksInstead first. The declared content type
 * picks the kind of block, and the bytes themselves matter only for text.
 */
#include "core/agents/MCPFile.h"

#include <QSet>
#include <QString>
#include <QStringDecoder>

namespace tf::MCPFile {
namespace {

const QSet<QString>& pictureTypes()
{
    static const QSet<QString> types{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
        QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    return types;
}

const QSet<QString>& textLikeTypes()
{
    static const QSet<QString> types{QStringLiteral("application/json"), QStringLiteral("application/xml"),
        QStringLiteral("application/x-yaml"), QStringLiteral("application/yaml"),
        QStringLiteral("application/javascript"), QStringLiteral("application/x-sh"),
        QStringLiteral("application/sql")};
    return types;
}

// The slash is part of the prefix, so a bare "text" does not count. Types outside "text/" must
// match the set exactly, so "application/json" with a parameter after it does not.
bool isTextLike(const QString& contentType)
{
    return contentType.startsWith(QLatin1String("text/")) || textLikeTypes().contains(contentType);
}

std::optional<QString> utf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of being held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

bool isImage(const FileRecord& file)
{
    return pictureTypes().contains(file.contentType);
}

bool linksInstead(const FileRecord& file)
{
    // Both bounds are inclusive for embedding. A GIF of 6,000,000 bytes is linked, while a PDF of
    // that size is still embedded.
    if (file.byteSize > embedBytes)
        return true;
    return isImage(file) && file.byteSize > imageBytes;
}

JSONValue value(const FileRecord& file)
{
    return JSONValue::Object{
        {QStringLiteral("id"), file.id},
        {QStringLiteral("name"), file.name},
        {QStringLiteral("bytes"), static_cast<long long>(file.byteSize)},
        {QStringLiteral("type"), file.contentType},
        {QStringLiteral("task_id"), file.taskID},
        {QStringLiteral("list_id"), file.listID},
    };
}

JSONValue block(const FileRecord& file, const QByteArray& bytes)
{
    if (isImage(file)) {
        return JSONValue::Object{{QStringLiteral("type"), QStringLiteral("image")},
            {QStringLiteral("data"), base64(bytes)}, {QStringLiteral("mimeType"), file.contentType}};
    }
    if (isTextLike(file.contentType)) {
        // Bytes that are not valid UTF-8 fall through to the resource block, where base64 carries
        // them unchanged.
        if (std::optional<QString> text = utf8(bytes))
            return JSONValue::Object{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), *text}};
    }
    const JSONValue resource = JSONValue::Object{{QStringLiteral("uri"), QStringLiteral("tf://file/") + file.id},
        {QStringLiteral("mimeType"), file.contentType}, {QStringLiteral("blob"), base64(bytes)}};
    return JSONValue::Object{{QStringLiteral("type"), QStringLiteral("resource")}, {QStringLiteral("resource"), resource}};
}

} // namespace tf::MCPFile
