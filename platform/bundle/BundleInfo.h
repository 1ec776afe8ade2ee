#pragma once

#include <QVariantMap>

// The program's information table, compiled in at configure time (the CMake
// cache variables TF_UPDATE_FEED, TF_UPDATE_PUBLIC_KEY, TF_MAP_SEARCH_HOST,
// TF_WEB_SEARCH_HOST, TF_APP_GROUP and TF_BUILD_NUMBER, all empty by
// default, and the project's name and version). Code that reads it takes the
// table as an argument, so tests pass their own.
namespace tf::BundleInfo {

// The address of the update feed and the standard base64 text of the
// Ed25519 key that update archives are signed with.
inline constexpr char updateFeedKey[] = "TFUpdateFeedURL";
inline constexpr char updatePublicKeyKey[] = "TFUpdatePublicKey";
// The hosts of the web map service and of the web search that addresses and
// flight numbers found in text open; without them those links are not offered.
inline constexpr char mapSearchHostKey[] = "TFMapSearchHost";
inline constexpr char webSearchHostKey[] = "TFWebSearchHost";

// The application group the programs share a container in.
inline constexpr char appGroupKey[] = "TFAppGroup";

// This installation's tf: the installed program in a package, else the
// build tree's (the CMake cache variable TF_HELPER_PATH, when set).
inline constexpr char helperPathKey[] = "TFHelperPath";

// The program's name, its version ("0.1.0") and its build.
inline constexpr char nameKey[] = "CFBundleName";
inline constexpr char versionKey[] = "CFBundleShortVersionString";
inline constexpr char buildKey[] = "CFBundleVersion";

// The compiled-in table; a value configured empty is left out.
const QVariantMap& table();

} // namespace tf::BundleInfo
