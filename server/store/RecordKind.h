#pragma once

#include <QString>

#include <vector>

namespace tf::server {

// One field of a stored record, as JSON key and column.
struct FieldSpec {
    enum class Type {
        Text,
        Integer,
        Bool,
        Json, // arrays and objects, stored as JSON text
    };
    QString name;
    Type type;
    bool required = false;
    bool editable = false;
    // Server-only columns never go out on the wire.
    bool wire = true;
};

// What the server stores of one record type: its wire name, table and
// collection path, where it hangs, and its fields.
struct RecordKind {
    enum class Parent {
        None,         // users, shared folders
        List,         // the eight list-child kinds, and lists' memberships
        SharedFolder, // folder memberships
        UserLevel,    // the caller's own rows
    };
    QString type;
    QString table;
    QString collection; // empty when it has none (root)
    Parent parent;
    std::vector<FieldSpec> fields;

    bool isListChild() const;
    bool isUserLevel() const { return parent == Parent::UserLevel; }
    const FieldSpec* field(const QString& name) const;
};

// The server's record kinds: the nineteen synced types and blocks.
namespace RecordKinds {

const std::vector<RecordKind>& all();
// nullptr when unknown.
const RecordKind* byType(const QString& type);
const RecordKind* byCollection(const QString& collection);

const RecordKind& root();
const RecordKind& user();
const RecordKind& list();
const RecordKind& listMembership();
const RecordKind& sharedFolder();
const RecordKind& folderMembership();
const RecordKind& task();

} // namespace RecordKinds

} // namespace tf::server
