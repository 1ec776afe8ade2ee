#include "core/model/rules/TaskTitle.h"

#include "core/model/records/TaskRecord.h"
#include "core/model/values/Text.h"

namespace tf::TaskTitle {

QString fit(const QString& title)
{
    // A title no longer than the limit in code units is within it in characters.
    if (title.size() <= TaskRecord::maxTitle) {
        return title;
    }
    return Text::firstCharacters(title, TaskRecord::maxTitle);
}

} // namespace tf::TaskTitle
