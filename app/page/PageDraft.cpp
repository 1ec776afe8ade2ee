/*
 * Works out how an embed looks on a page, whether it is still a draft or already has a record. An
 * existing child is first turned into a draft by `of`, so both go through the same `look`, which
 * picks one helper by the type the variant holds. The helpers only read the draft and fill a new
 * EmbedLook, leaving fields they don't set at their defaults.
 */
#include "app/page/PageDraft.h"

#include "core/present/ByteCount.h"
#include "core/present/Videos.h"

#include <QCoreApplication>
#include <QStringList>

namespace tf::app {

namespace {

EmbedLook subtaskLook(const PageDraft::Subtask& draft)
{
    EmbedLook look;
    look.kind = PageBlock::Kind::subtask;
    look.title = draft.title;
    look.completed = draft.completed;
    look.symbol = QStringLiteral("checkmark.square");
    return look;
}

EmbedLook linkLook(const PageDraft::Link& draft)
{
    LinkRecord record;
    record.url = draft.url;
    record.title = draft.title;
    EmbedLook look;
    look.kind = PageBlock::Kind::link;
    look.title = record.label();
    // The short address stands beside a title of the link's own; an untitled link gets no detail.
    if (draft.title)
        look.detail = LinkRecord::shortAddress(draft.url);
    // Schemes are compared in lower case, so "MAILTO:" gets the at sign too.
    const QString lower = draft.url.toLower();
    look.symbol = lower.startsWith(QStringLiteral("message:")) ? QStringLiteral("envelope")
        : lower.startsWith(QStringLiteral("mailto:"))          ? QStringLiteral("at")
                                                               : QStringLiteral("globe");
    look.tile = record.isWeb();
    return look;
}

EmbedLook fileLook(const PageDraft::File& draft)
{
    EmbedLook look;
    look.kind = PageBlock::Kind::file;
    look.title = draft.name;
    look.tile = true;
    QStringList parts;
    if (draft.record)
        parts << ByteCount::file(draft.record->byteSize);
    // A file without a record counts as uploading. With a record that isn't "ready" both parts
    // show, size first; once ready, only the size is left.
    if (!draft.record || draft.record->state != QStringLiteral("ready"))
        parts << QCoreApplication::translate("PageEditor", "uploading");
    look.detail = parts.join(QStringLiteral(" \u00B7 "));
    // Before the record exists, the name is all there is to tell a video by.
    look.video = draft.record ? Videos::isVideo(draft.record->contentType, draft.record->name)
                              : Videos::isVideo(QString(), draft.name);
    look.symbol = look.video ? QStringLiteral("play.rectangle") : QStringLiteral("doc.text");
    return look;
}

} // namespace

PageDraft PageDraft::of(const PageChild& child)
{
    if (const auto* subtask = std::get_if<SubtaskRecord>(&child.record))
        return {Subtask{subtask->title, subtask->completed}};
    if (const auto* file = std::get_if<FileRecord>(&child.record))
        return {File{*file, file->name}};
    // std::get throws on any other type, so a new kind of child needs its own branch above.
    const auto& link = std::get<LinkRecord>(child.record);
    return {Link{link.url, link.title}};
}

EmbedLook PageDraft::look() const
{
    if (const auto* subtask = std::get_if<Subtask>(&value))
        return subtaskLook(*subtask);
    if (const auto* link = std::get_if<Link>(&value))
        return linkLook(*link);
    return fileLook(std::get<File>(value));
}

} // namespace tf::app
