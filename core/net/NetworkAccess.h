#pragma once

class QNetworkAccessManager;

namespace tf {

// The process's one QNetworkAccessManager (created on first use on the
// calling thread, owned by the application object). Redirects stay within
// the same origin, so a bearer token never follows one elsewhere.
namespace NetworkAccess {

QNetworkAccessManager& shared();

} // namespace NetworkAccess
} // namespace tf
