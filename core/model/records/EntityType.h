#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tf {

// The kind of a synced record: its wire name (what the server and the change
// queue say), its local table and where it hangs in the account's tree.
class EntityType {
public:
    enum Case : std::uint8_t {
        root,
        user,
        list,
        listMembership,
        task,
        privateFolder,
        sharedFolder,
        folderMembership,
        listPreference,
        setting,
        note,
        comment,
        file,
        reminder,
        readMarker,
        subtask,
        itemLink,
        link,
        page,
    };
    static constexpr int count = 19;

    constexpr EntityType(Case c) : case_(c) {}
    constexpr operator Case() const { return case_; }

    // Exactly the nineteen wire names, case-sensitive and whole; none otherwise.
    static std::optional<EntityType> fromRawValue(QStringView wire);
    static const std::array<EntityType, count>& allCases();

    QString rawValue() const;
    // The wire name with "s"; the only text ever spliced into SQL as a table.
    QString table() const { return rawValue() + QLatin1Char('s'); }
    QString path() const { return QLatin1Char('/') + table(); }

    constexpr bool isListChild() const
    {
        switch (case_) {
        case task: case note: case comment: case file: case subtask: case itemLink: case link: case page:
            return true;
        default:
            return false;
        }
    }
    constexpr bool isUserLevel() const
    {
        switch (case_) {
        case privateFolder: case listPreference: case setting: case reminder: case readMarker:
            return true;
        default:
            return false;
        }
    }
    constexpr bool isLeaf() const { return isListChild() || isUserLevel(); }

    friend constexpr bool operator==(EntityType a, EntityType b) { return a.case_ == b.case_; }
    friend constexpr bool operator==(EntityType a, Case b) { return a.case_ == b; }

private:
    Case case_;
};

inline size_t qHash(EntityType type, size_t seed = 0) noexcept { return qHash(type.rawValue(), seed); }

} // namespace tf

template <>
struct std::hash<tf::EntityType> {
    std::size_t operator()(tf::EntityType type) const noexcept { return qHash(type); }
};
