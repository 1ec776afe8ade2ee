#pragma once

#include <QVariantMap>

// The program's information table, compiled in at configure time (the CMake
// cache variables TF_UPDATE_FEED and TF_UPDATE_PUBLIC_KEY). Code that reads it
// takes the table as an argument, so tests pass their own.
namespace tf::BundleInfo {

// The address of the update feed and the standard base64 text of the
// Ed25519 key that update archives are signed with.
inline constexpr char updateFeedKey[] = "TFUpdateFeedURL";
inline constexpr char updatePublicKeyKey[] = "TFUpdatePublicKey";

// The compiled-in table; a value configured empty is left out.
const QVariantMap& table();

} // namespace tf::BundleInfo
