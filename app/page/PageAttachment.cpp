/*
 * Builds and reads the attachments that stand for embedded blocks. Everything lives in three named
 * properties, written by make and the setters and read back by the getters. key and sameKeys are
 * computed from those getters.
 */
#include "app/page/PageAttachment.h"

namespace tf::app::PageAttachment {

namespace {

const QString blockProperty = QStringLiteral("blockID");
const QString kindProperty = QStringLiteral("kind");
const QString refProperty = QStringLiteral("ref");

std::optional<QString> text(const kit::TextAttachment& attachment, const QString& name)
{
    const QVariant value = attachment.property(name);
    // A property that was never set gives none, which stays distinct from one set to an empty
    // string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace

kit::TextAttachmentPtr make(const std::optional<QString>& blockID, PageBlock::Kind kind,
    const std::optional<QString>& ref, QSizeF size)
{
    std::map<QString, QVariant> properties{{kindProperty, PageBlock::rawValue(kind)}};
    if (blockID)
        properties[blockProperty] = *blockID;
    if (ref)
        properties[refProperty] = *ref;
    return std::make_shared<kit::TextAttachment>(type, std::move(properties), size);
}

bool is(const kit::TextAttachmentPtr& attachment)
{
    return attachment && attachment->type() == type;
}

std::optional<QString> blockID(const kit::TextAttachment& attachment)
{
    return text(attachment, blockProperty);
}

void setBlockID(kit::TextAttachment& attachment, const QString& id)
{
    attachment.setProperty(blockProperty, id);
}

PageBlock::Kind kind(const kit::TextAttachment& attachment)
{
    // A missing or unknown kind reads as text.
    return PageBlock::kindFromRawValue(attachment.property(kindProperty).toString()).value_or(PageBlock::Kind::text);
}

std::optional<QString> ref(const kit::TextAttachment& attachment)
{
    return text(attachment, refProperty);
}

void setRef(kit::TextAttachment& attachment, const QString& ref)
{
    attachment.setProperty(refProperty, ref);
}

QString key(const kit::TextAttachment& attachment, const QString& id)
{
    // A file with the id F-V gets "file:f-v", so ids that differ only in case share one key.
    return PageBlock::rawValue(kind(attachment)) + QLatin1Char(':') + id.toLower();
}

bool sameKeys(const kit::TextAttachment& a, const kit::TextAttachment& b)
{
    // Unlike key, this compares ref and block id with their case, and two missing values count as
    // equal.
    return kind(a) == kind(b) && ref(a) == ref(b) && blockID(a) == blockID(b);
}

} // namespace tf::app::PageAttachment
