#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tf::cli {

// Where tf keeps its profiles and which server it talks to.
namespace CliHome {

// TF_CLI_HOME, else Tallyforge/tf beside the application home.
QString path();

// --server, else TF_SERVER_URL, else the development server on this
// machine. CliError for an address that is no usable http(s) address, and
// for plain http to another machine.
QUrl server(const std::optional<QString>& flag);

} // namespace CliHome
} // namespace tf::cli
