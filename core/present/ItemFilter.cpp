/*
 * Decides which filter pills a list of items shows, which pill is selected and whether an item
 * passes a filter. The full bar is built from an ItemTally, with counts; applied finds just the
 * selected filter by scanning items until the answer is settled. Both follow the same fallback
 * rules, so a change to one has to be made in the other. File types are the costly part, since
 * they are read from the store, and the scan puts off asking for them.
 */
#include "core/present/ItemFilter.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Text.h"
#include "core/present/FileType.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ItemTally.h"
#include "core/present/QuickAdd.h"
#include "core/store/Store.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf {

namespace {

// Texts are looked up under the fixed context "ItemFilter", so translations have to be filed under
// that name.
QString tr(const char* text)
{
    return QCoreApplication::translate("ItemFilter", text);
}

// To-dos, pages and links come first in this fixed order, then the file types as the tally orders
// them. Kinds with a zero count are left out, because bar uses the number of pills to decide
// whether types are worth showing.
std::vector<ItemFilter::Pill> typePills(const ItemTally& t)
{
    std::vector<ItemFilter::Pill> pills;
    for (const auto& [filter, count] : {std::pair{ItemFilter::todos(), t.todos()},
             std::pair{ItemFilter::pages(), t.pages()}, std::pair{ItemFilter::links(), t.links()}}) {
        if (count > 0)
            pills.push_back({filter, filter.label(), count});
    }
    for (const auto& [type, count] : t.fileTypes())
        pills.push_back({ItemFilter::files(type), type, count});
    return pills;
}

// Tells the types side of the bar from the tags side. The plain all counts as tags, so a
// switchable bar opens on its tags when nothing particular is chosen.
bool isTypeChoice(const ItemFilter& filter)
{
    switch (filter.kind()) {
    case ItemFilter::Case::files:
    case ItemFilter::Case::allTypes:
    case ItemFilter::Case::todos:
    case ItemFilter::Case::pages:
    case ItemFilter::Case::links:
        return true;
    case ItemFilter::Case::all:
    case ItemFilter::Case::tag:
        break;
    }
    return false;
}

// What the bar's selected pill depends on, gathered item by item and no
// further than needed, so that the filter in force is known without counting
// every pill. Gives what bar(...).selected gives for a chosen filter other
// than all.
class PillScan {
public:
    // Keeps a reference to the chosen filter, which must outlive the scan.
    explicit PillScan(const ItemFilter& chosen) : chosen_(chosen), typeChoice_(isTypeChoice(chosen)) {}

    // `fileType` is asked for only while the answer still depends on it.
    template <class FileType>
    void add(TaskRecord::Kind kind, const QString& title, bool completed, FileType&& fileType)
    {
        if (completed)
            return;
        // For a tag, one open item carrying it settles the matter, so types are not gathered and
        // no file type is asked for.
        if (!typeChoice_) {
            offered_ = offered_ || QuickAdd::hashtags(title).contains(chosen_.text());
            return;
        }
        hasTags_ = hasTags_ || !QuickAdd::hashtags(title).isEmpty();
        switch (kind) {
        case TaskRecord::Kind::todo:
            addType(ItemFilter::todos());
            break;
        case TaskRecord::Kind::page:
            addType(ItemFilter::pages());
            break;
        case TaskRecord::Kind::link:
            addType(ItemFilter::links());
            break;
        case TaskRecord::Kind::file:
            break;
        }
        // With files("PDF") chosen and a to-do and a page already seen, two types are known but
        // the PDF pill is not, so file types are still asked for until one matches. For other
        // choices two types are enough.
        if (types_.size() < 2 || (chosen_.kind() == ItemFilter::Case::files && !offered_)) {
            if (const std::optional<QString> type = fileType())
                addType(ItemFilter::files(*type));
        }
    }

    // The flags only turn true and types_ only grows, so once this holds, further items can't
    // change selected(). The chosen allTypes is exempt from offered_, as no item ever adds it as a
    // type. A list without tags is scanned to its end for a type choice.
    bool settled() const
    {
        if (!typeChoice_)
            return offered_;
        return hasTags_ && types_.size() >= 2 && (offered_ || chosen_.kind() == ItemFilter::Case::allTypes);
    }

    ItemFilter selected() const
    {
        if (!typeChoice_)
            return offered_ ? chosen_ : ItemFilter::all();
        // A bar of fewer than two types shows tags or nothing: no type pill.
        if (types_.size() < 2)
            return ItemFilter::all();
        // With tags the bar can switch: its types side begins with all types.
        if (hasTags_)
            return offered_ || chosen_.kind() == ItemFilter::Case::allTypes ? chosen_ : ItemFilter::allTypes();
        // Without tags the bar starts with all and has no pill for all types, so a chosen allTypes
        // becomes all here.
        return offered_ ? chosen_ : ItemFilter::all();
    }

private:
    // The match is noted before the limit of two applies, so a chosen type that turns up third is
    // still found.
    void addType(const ItemFilter& type)
    {
        offered_ = offered_ || type == chosen_;
        if (types_.size() < 2 && std::find(types_.begin(), types_.end(), type) == types_.end())
            types_.push_back(type);
    }

    const ItemFilter& chosen_;
    const bool typeChoice_;
    bool offered_ = false;
    bool hasTags_ = false;
    // The first two types seen: the bar needs two to show type pills.
    std::vector<ItemFilter> types_;
};

// Serves both items and task records; add knows how to feed one element to the scan. Since
// settled() is asked before each element, nothing is read for those after the answer is known. A
// chosen all needs no scan, because a bar built for it starts with the all pill whenever it has
// pills.
template <class Items, class Add>
ItemFilter appliedOver(const ItemFilter& chosen, const Items& items, Add add)
{
    if (chosen.kind() == ItemFilter::Case::all)
        return ItemFilter::all();
    PillScan scan(chosen);
    for (auto item = items.begin(); item != items.end() && !scan.settled(); ++item)
        add(scan, *item);
    return scan.selected();
}

} // namespace

ItemFilter::Item::Item(TaskRecord::Kind kind, QString title, std::optional<QString> fileType, bool completed)
    : kind(kind), title(std::move(title)), fileType(std::move(fileType)), completed(completed)
{
}

ItemFilter::Item::Item(const TaskRecord& task, const Store& store)
    : Item(task.kind(), task.title, ItemFilter::fileType(task, store), task.completed)
{
}

// Reads back what id() writes and also takes "notes" for pages. Tag names are lower-cased, so
// "tag:Work" becomes the tag work, while a file type is kept letter for letter. An id that fits
// nothing gives all, so an unknown one hides no items.
ItemFilter ItemFilter::fromID(const QString& id)
{
    if (id == u"types")
        return allTypes();
    if (id == u"todos")
        return todos();
    if (id == u"pages" || id == u"notes")
        return pages();
    if (id == u"links")
        return links();
    if (id.startsWith(QLatin1String("file:")))
        return files(id.mid(5));
    if (id.startsWith(QLatin1String("tag:")))
        return tag(Text::lowercased(id.mid(4)));
    return all();
}

QString ItemFilter::id() const
{
    switch (case_) {
    case Case::all:
        return QStringLiteral("all");
    case Case::allTypes:
        return QStringLiteral("types");
    case Case::todos:
        return QStringLiteral("todos");
    case Case::pages:
        return QStringLiteral("pages");
    case Case::links:
        return QStringLiteral("links");
    case Case::files:
        return QStringLiteral("file:") + text_;
    case Case::tag:
        return QStringLiteral("tag:") + text_;
    }
    return {};
}

QString ItemFilter::label() const
{
    switch (case_) {
    case Case::all:
    case Case::allTypes:
        return tr("All");
    case Case::todos:
        return tr("To-dos");
    case Case::pages:
        return tr("Pages");
    case Case::links:
        return tr("Links");
    case Case::files:
        return text_;
    case Case::tag:
        return QLatin1Char('#') + text_;
    }
    return {};
}

std::optional<QString> ItemFilter::fileType(const TaskRecord& task, const Store& store)
{
    if (task.kind() != TaskRecord::Kind::file)
        return std::nullopt;
    // The empty list is the neutral value for the read, and typeOfFiles turns it into no type.
    return typeOfFiles(present::orNeutral([&] { return store.files(task.id); }, std::vector<FileRecord>()));
}

std::optional<QString> ItemFilter::fileType(const TaskRecord& task, sql::Handle& h)
{
    if (task.kind() != TaskRecord::Kind::file)
        return std::nullopt;
    // The name alone: a head reads it for each file item it passes.
    const std::optional<QString> name
        = present::orNeutral([&] { return Store::readFirstFileName(task.id, h); }, std::optional<QString>());
    return name ? std::optional(FileType::ofName(*name)) : std::nullopt;
}

// The first file alone decides the type, so the order of the list matters; the handle overload
// likewise goes by the first file's name.
std::optional<QString> ItemFilter::typeOfFiles(const std::vector<FileRecord>& files)
{
    if (files.empty())
        return std::nullopt;
    return FileType::ofName(files.front().name);
}

// Completion is not looked at: completed items match too, though they don't affect the filter
// chosen by applied.
bool ItemFilter::matches(const Item& item) const
{
    switch (case_) {
    case Case::all:
    case Case::allTypes:
        return true;
    case Case::todos:
        return item.kind == TaskRecord::Kind::todo;
    case Case::pages:
        return item.kind == TaskRecord::Kind::page;
    case Case::links:
        return item.kind == TaskRecord::Kind::link;
    case Case::files:
        // An item without a file type compares unequal to any text, so it can't pass a files
        // filter.
        return item.fileType == text_;
    case Case::tag:
        return QuickAdd::hashtags(item.title).contains(text_);
    }
    return false;
}

bool ItemFilter::matches(const TaskRecord& task, const Store& store) const
{
    // Only this case needs the store. The others go on with an item whose file type is left empty,
    // which they don't look at.
    if (case_ == Case::files)
        return fileType(task, store) == text_;
    return matches(Item(task.kind(), task.title, std::nullopt, task.completed));
}

ItemFilter::Bar ItemFilter::bar(const std::vector<Item>& items, const ItemFilter& chosen)
{
    return bar(ItemTally(items), chosen);
}

// Tags and types share the bar only if there are tags and at least two types; then the chosen
// filter picks the side. With tags, three types and links chosen, the result is "All types" plus
// three pills. With no tags and a single type there are no pills at all.
ItemFilter::Bar ItemFilter::bar(const ItemTally& t, const ItemFilter& chosen)
{
    const std::vector<Pill> types = typePills(t);
    const bool hasTags = !t.tags().empty();
    Bar bar;
    bar.switchable = hasTags && types.size() >= 2;
    if (bar.switchable)
        bar.tags = !isTypeChoice(chosen);
    else
        bar.tags = hasTags;
    if (bar.tags) {
        bar.pills.push_back({all(), bar.switchable ? tr("All tags") : tr("All"), t.open()});
        for (const auto& [name, count] : t.tags())
            bar.pills.push_back({tag(name), QLatin1Char('#') + name, count});
    } else if (types.size() >= 2) {
        if (bar.switchable)
            bar.pills.push_back({allTypes(), tr("All types"), t.open()});
        else
            bar.pills.push_back({all(), tr("All"), t.open()});
        bar.pills.insert(bar.pills.end(), types.begin(), types.end());
    }
    // A choice without a pill falls back to the first one, which is all types on the types side of
    // a switchable bar and all otherwise. PillScan::selected mirrors this.
    const auto offered = std::find_if(bar.pills.begin(), bar.pills.end(), [&](const Pill& p) { return p.filter == chosen; });
    if (offered != bar.pills.end())
        bar.selected = chosen;
    else if (!bar.pills.empty())
        bar.selected = bar.pills.front().filter;
    return bar;
}

ItemFilter::Bar ItemFilter::bar(const std::vector<TaskRecord>& tasks, const ItemFilter& chosen, const Store& store)
{
    return bar(ItemTally(tasks, store), chosen);
}

ItemFilter ItemFilter::applied(const ItemFilter& chosen, const std::vector<Item>& items)
{
    return appliedOver(chosen, items, [](PillScan& scan, const Item& item) {
        scan.add(item.kind, item.title, item.completed, [&] { return item.fileType; });
    });
}

ItemFilter ItemFilter::applied(const ItemFilter& chosen, const std::vector<TaskRecord>& tasks, const Store& store)
{
    // The file type is wrapped in a call, so the store is read only for tasks where the scan still
    // needs the answer.
    return appliedOver(chosen, tasks, [&](PillScan& scan, const TaskRecord& task) {
        scan.add(task.kind(), task.title, task.completed, [&] { return fileType(task, store); });
    });
}

} // namespace tf
