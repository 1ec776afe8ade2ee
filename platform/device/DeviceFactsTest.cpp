/*
 * Writes sample contents to one temporary file, case after case, and compares what productName
 * makes of each, then asks for a file that does not exist.
 */
#include "platform/device/DeviceFacts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(DeviceFacts, ProductNameIsTrimmedAndBlankOrMissingIsNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("product_name"));
    struct Case {
        QByteArray content;
        std::optional<QString> name;
    };
    // The content with a NUL inside is built with its length, 8, because a plain literal would end
    // at the NUL and never test the cut.
    const Case cases[] = {
        {"ThinkPad X1 Carbon Gen 11\n", QStringLiteral("ThinkPad X1 Carbon Gen 11")},
        {"  Standard PC (Q35 + ICH9, 2009) \n", QStringLiteral("Standard PC (Q35 + ICH9, 2009)")},
        {QByteArray("Box\0junk", 8), QStringLiteral("Box")},
        {" \n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(DeviceFacts::productName(path), c.name) << c.content.toStdString();
    }
    EXPECT_EQ(DeviceFacts::productName(dir.filePath(QStringLiteral("absent"))), std::nullopt);
}

} // namespace
} // namespace tf
