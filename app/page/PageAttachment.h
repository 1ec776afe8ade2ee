#pragma once

#include "core/pages/PageBlock.h"
#include "kit/text/TextAttachment.h"

#include <QSizeF>
#include <QString>

#include <optional>

// The attachment of one embedded block of a page (a divider, file, link or
// note): the block it stands for, its kind and the child it refers to, as
// properties of a kit attachment. It carries no picture or file of its own.
namespace tf::app::PageAttachment {

inline const QString type = QStringLiteral("pageEmbed");

kit::TextAttachmentPtr make(const std::optional<QString>& blockID, PageBlock::Kind kind,
    const std::optional<QString>& ref, QSizeF size = QSizeF(300, 38));
// Whether the attachment is one of a page.
bool is(const kit::TextAttachmentPtr& attachment);

std::optional<QString> blockID(const kit::TextAttachment& attachment);
void setBlockID(kit::TextAttachment& attachment, const QString& id);
PageBlock::Kind kind(const kit::TextAttachment& attachment);
std::optional<QString> ref(const kit::TextAttachment& attachment);
void setRef(kit::TextAttachment& attachment, const QString& ref);
// Whether two embeds stand for the same block: kind, ref and block id alike.
bool sameKeys(const kit::TextAttachment& a, const kit::TextAttachment& b);
// The item key for the attachment's kind and `id`: the kind's raw name, ":"
// and the id lower-cased.
QString key(const kit::TextAttachment& attachment, const QString& id);

} // namespace tf::app::PageAttachment
