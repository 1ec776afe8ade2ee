#pragma once

namespace tf::server {

class Router;

// POST /mail_url: the address a user's mail would reach the account by. It
// is the same for a user on every call, derived from the server key so it
// needs no table and cannot be guessed from the user id. This server
// receives no mail.
namespace MailInAddress {

void add(Router& v1);

} // namespace MailInAddress

} // namespace tf::server
