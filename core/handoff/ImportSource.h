#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tf::handoff {

// Where an import's files come from. The id decides how importFiles treats
// them and, for another application's export, names the server's import.
struct ImportSource {
    QString id;
    QString title;
    // Without the dot, for the file chooser.
    QStringList fileExtensions;
    // Whether several files may be chosen at once.
    bool multiple = false;

    // The account's own backup, the older service's JSON backup, then the
    // other applications' exports, in the order the chooser lists them.
    static const std::vector<ImportSource>& all();
    // The text shown beside the catalogue.
    static QString explanation();

    bool operator==(const ImportSource&) const = default;
};

} // namespace tf::handoff
