/*
 * Keeps an attachment's properties and compares attachments by value.
 */
#include "kit/text/TextAttachment.h"

namespace tf::kit {

TextAttachment::TextAttachment(QString type, std::map<QString, QVariant> properties, QSizeF size)
    : type_(std::move(type)), properties_(std::move(properties)), size_(size)
{
}

QVariant TextAttachment::property(const QString& name) const
{
    const auto it = properties_.find(name);
    return it == properties_.end() ? QVariant() : it->second;
}

void TextAttachment::setProperty(const QString& name, const QVariant& value)
{
    // An invalid value removes the name: property() reads the same either way, but a leftover
    // entry would make sameContent() differ.
    if (value.isValid())
        properties_[name] = value;
    else
        properties_.erase(name);
}

bool TextAttachment::sameContent(const TextAttachment& other) const
{
    // The picture comes last, as comparing images can mean going through their pixels.
    return type_ == other.type_ && properties_ == other.properties_ && size_ == other.size_
        && picture_ == other.picture_;
}

} // namespace tf::kit
