#pragma once

#include <QString>
#include <QStringList>

namespace tf {

// How the command bar's results are put into sections, and what it remembers
// of them between uses.
struct CommandBarSections {
    // The memories of the bar: the key first, then the earlier entries in
    // their order without the key, at most `keep` of them in all.
    static QStringList remember(const QString& key, const QStringList& entries, qsizetype keep);
};

} // namespace tf
