#pragma once

#include "platform/spotlight/SearchIndex.h"

#include <QVariantMap>

#include <map>
#include <mutex>

namespace tf {

// The program's own search index: the desktop shell asks the program
// (SearchProvider) instead of a system index. In memory, so a search never
// waits on a disk; any thread may write and read it.
class DesktopSearchIndex final : public SearchIndex {
public:
    void indexItems(std::vector<SearchableItem> items) override;
    void deleteItems(QStringList ids) override;
    void deleteAll() override;

    // The ids of the items in whose title or description every term occurs,
    // without regard to case; title hits first, then by id. No terms, no
    // results.
    QStringList search(const QStringList& terms) const;
    // The search narrowed to the earlier results, in their order.
    QStringList narrow(const QStringList& earlier, const QStringList& terms) const;
    // The shell's facts of each known id ("id", "name", "description"), in
    // the order asked; unknown ids are left out.
    QList<QVariantMap> metas(const QStringList& ids) const;
    std::size_t size() const;

private:
    enum class Hit { none, description, title };
    static Hit hit(const SearchableItem& item, const QStringList& terms);

    mutable std::mutex lock_;
    std::map<QString, SearchableItem> items_;
};

} // namespace tf
