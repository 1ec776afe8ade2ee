/*
 * Builds the fullest answer about one to-do by extending the object that task() makes. The page,
 * children and related items are read first, each with its own store call, and the per-record
 * methods then turn them into JSON. Arrays keep the order in which the records were read.
 */
#include "core/agents/MCPAnswers.h"

#include "core/agents/MCPTools.h"
#include "core/present/ItemLinkStore.h"

namespace tf {
namespace {

template <class R, class Make>
JSONValue::Array each(const std::vector<R>& records, const Make& make)
{
    JSONValue::Array out;
    out.reserve(records.size());
    for (const R& record : records)
        out.push_back(make(record));
    return out;
}

} // namespace

JSONValue MCPAnswers::detail(const TaskRecord& record) const
{
    const JSONValue todo = task(record);
    const QString& id = record.id;
    const auto comments = store_->read([&](sql::Handle& h) { return Store::readComments(id, h); });
    const auto page = store_->read([&](sql::Handle& h) { return Store::pageOfTask(id, h); });
    const auto subtasks = store_->subtasks(id);
    const auto files = store_->read([&](sql::Handle& h) { return Store::readFiles(id, h); });
    const auto links = store_->links(id);
    const auto linked = present::linkedItems(*store_, id);

    // The newest comments, oldest first.
    const std::size_t shown = std::min<std::size_t>(comments.size(), MCPTools::comments);
    // With 5 comments and a limit of 3, `shown` is 3 and the copy starts at index 2; with 2
    // comments all are taken. The tail is the newest part only while readComments gives oldest
    // first.
    const std::vector<CommentRecord> newest(comments.end() - static_cast<std::ptrdiff_t>(shown), comments.end());

    JSONValue::Object json = *todo.objectValue();
    // `this->` is needed because the local `page` hides the method of that name.
    json[QStringLiteral("page")] = page ? this->page(*page) : JSONValue();
    json[QStringLiteral("subtasks")] = each(subtasks, [&](const SubtaskRecord& s) { return subtask(s); });
    json[QStringLiteral("comments")] = each(newest, [&](const CommentRecord& c) { return comment(c); });
    json[QStringLiteral("files")] = each(files, [&](const FileRecord& f) { return file(f); });
    json[QStringLiteral("links")] = each(links, [&](const LinkRecord& l) { return link(l); });
    // `linked_at` is when the link was made, not when the related item was.
    json[QStringLiteral("related")] = each(linked, [&](const present::LinkedItem& item) {
        return JSONValue::Object{
            {QStringLiteral("id"), item.item.id},
            {QStringLiteral("title"), item.item.title},
            {QStringLiteral("kind"), TaskRecord::rawValue(item.item.kind())},
            {QStringLiteral("list_id"), item.item.listID},
            {QStringLiteral("linked_at"), iso(item.link.createdAt)},
        };
    });
    // The key is present only when older comments were left out.
    if (comments.size() > shown)
        json[QStringLiteral("comments_truncated")] = true;
    return json;
}

} // namespace tf
