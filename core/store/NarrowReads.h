#pragma once

#include "core/store/IDArray.h"
#include "core/store/RowCoding.h"
#include "core/store/TaskTarget.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tf {

// The activity's reads of whole tables and of the few rows it keeps, and
// the few columns a command reads of many items. A view names some columns
// of a table (`columns`, over the table of its `entityType`); its rows are
// handed over in place, column i the view's i-th name, their texts valid
// only during the call. A reader of every row that needs a few bytes of
// each converts and allocates nothing for it.
class NarrowReads {
public:
    template <class View>
    static void eachInPlace(sql::Handle& h, const std::function<void(const sql::LiveRow&)>& onRow)
    {
        h.eachInPlace(statement<View>(), {}, onRow);
    }

    // A view's statement, for whoever must run the very same SQL.
    template <class View>
    static const QString& statement()
    {
        static const QString text = [] {
            QStringList names;
            for (const char* column : View::columns)
                names.append(QString::fromLatin1(column));
            return QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), RowCoding::tableName<View>());
        }();
        return text;
    }

    // The list of every comment on each of the to-dos, by the to-do's place
    // among `taskIDs` (an id given twice gets them twice); one seek per id.
    static std::vector<QStringList> commentListsOfTasks(const IDArray& taskIDs, sql::Handle& h);
    // What a command needs of each item among `taskIDs`, by the id's place
    // (an id given twice is answered twice); none for one not stored.
    static std::vector<std::optional<TaskTarget>> targetsOfTasks(const IDArray& taskIDs, sql::Handle& h);
};

} // namespace tf
