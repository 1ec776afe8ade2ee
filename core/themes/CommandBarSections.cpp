/*
 * Rebuilds a remembered list around the newest key.
 */
#include "core/themes/CommandBarSections.h"

#include <algorithm>

namespace tf {

QStringList CommandBarSections::remember(const QString& key, const QStringList& entries, qsizetype keep)
{
    QStringList out{key};
    for (const QString& entry : entries) {
        if (entry != key) {
            out.push_back(entry);
        }
    }
    // The clamp turns a negative keep into 0 and stops a large one from padding the list with
    // empty strings.
    out.resize(std::clamp<qsizetype>(keep, 0, out.size()));
    return out;
}

} // namespace tf
