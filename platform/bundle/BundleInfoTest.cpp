#include "platform/bundle/BundleInfo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(BundleInfo, TheProgramsNameAndVersionAreCompiledIn)
{
    const QVariantMap& table = BundleInfo::table();
    EXPECT_EQ(table.value(QString::fromLatin1(BundleInfo::nameKey)).toString(), QStringLiteral("Tallyforge"));
    const QString version = table.value(QString::fromLatin1(BundleInfo::versionKey)).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch()) << version.toStdString();
    // A build number configured empty is left out rather than shown blank.
    const QVariant build = table.value(QString::fromLatin1(BundleInfo::buildKey));
    EXPECT_TRUE(!build.isValid() || !build.toString().isEmpty());
}

} // namespace
} // namespace tf
