#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace tf::kit {

// An embedded object standing for one object replacement character: a
// picture, or a card whose widget the text view asks its provider for by
// `type`. The properties say what it stands for (ids, kinds) and survive
// saving; the widget itself never lives in the text.
class TextAttachment {
public:
    TextAttachment(QString type, std::map<QString, QVariant> properties, QSizeF size);

    const QString& type() const { return type_; }
    const std::map<QString, QVariant>& properties() const { return properties_; }
    QVariant property(const QString& name) const;
    void setProperty(const QString& name, const QVariant& value);

    // The size it takes in the line, in pixels.
    QSizeF size() const { return size_; }
    void setSize(QSizeF size) { size_ = size; }

    const QImage& picture() const { return picture_; }
    void setPicture(QImage picture) { picture_ = std::move(picture); }

    // Same type, properties, size and picture.
    bool sameContent(const TextAttachment& other) const;

private:
    QString type_;
    std::map<QString, QVariant> properties_;
    QSizeF size_;
    QImage picture_;
};

using TextAttachmentPtr = std::shared_ptr<TextAttachment>;

} // namespace tf::kit

Q_DECLARE_METATYPE(tf::kit::TextAttachmentPtr)
