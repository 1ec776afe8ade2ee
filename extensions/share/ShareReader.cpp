#include "extensions/share/ShareReader.h"

#include <QCoreApplication>
#include <QPointer>

namespace tf::share {

void ShareReader::read(const std::vector<ShareInput>& inputs)
{
    // Held open until every load has begun, so a value that is already
    // there cannot end the reading early.
    ++pending_;
    for (const ShareInput& input : inputs) {
        if (input.pageTitle && !input.pageTitle->isEmpty())
            fields_.offerPageTitle(input.pageTitle);
        for (const ShareAttachment& attachment : input.attachments) {
            if (attachment.page)
                start(*attachment.page, Field::page);
            if (attachment.url)
                start(*attachment.url, Field::url);
            else if (attachment.text)
                start(*attachment.text, Field::text);
        }
    }
    QMetaObject::invokeMethod(this, &ShareReader::leave, Qt::QueuedConnection);
}

void ShareReader::start(const ShareAttachment::Load& load, Field field)
{
    ++pending_;
    QPointer<ShareReader> self(this);
    load([self, field](std::optional<QVariant> value) {
        // Loads end on threads of their own; the fields live on the
        // application's, where the reader is checked before it is used.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, field, value = std::move(value)] {
                if (self)
                    self->arrived(field, value);
            },
            Qt::QueuedConnection);
    });
}

void ShareReader::arrived(Field field, const std::optional<QVariant>& value)
{
    const bool isText = value && value->typeId() == QMetaType::QString;
    switch (field) {
    case Field::page:
        if (value && value->typeId() == QMetaType::QVariantMap)
            fields_.offerPage(value->toMap());
        break;
    case Field::url:
        if (isText)
            fields_.offerURL(value->toString());
        break;
    case Field::text:
        if (isText)
            fields_.offerText(value->toString());
        break;
    }
    leave();
}

void ShareReader::leave()
{
    if (--pending_ == 0)
        emit finished();
}

} // namespace tf::share
