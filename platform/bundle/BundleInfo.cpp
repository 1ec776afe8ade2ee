/*
 * Turns the text constants fixed at configure time into one map on the first call to table(), and
 * hands later callers a reference to that same map.
 */
#include "platform/bundle/BundleInfo.h"

#include "platform/bundle/BundleInfoValues.h"

namespace tf::BundleInfo {

const QVariantMap& table()
{
    static const QVariantMap values = [] {
        QVariantMap out;
        const auto add = [&out](const char* key, const char* value) {
            // Tests the first character, so value must be zero-terminated text; for a skipped key
            // readers get an invalid QVariant.
            if (*value)
                out.insert(QString::fromLatin1(key), QString::fromUtf8(value));
        };
        add(updateFeedKey, configured::updateFeed);
        add(updatePublicKeyKey, configured::updatePublicKey);
        add(mapSearchHostKey, configured::mapSearchHost);
        add(webSearchHostKey, configured::webSearchHost);
        add(appGroupKey, configured::appGroup);
        add(helperPathKey, configured::helperPath);
        add(nameKey, configured::name);
        add(versionKey, configured::version);
        add(buildKey, configured::build);
        return out;
    }();
    return values;
}

} // namespace tf::BundleInfo
