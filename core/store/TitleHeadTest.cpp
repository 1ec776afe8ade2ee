// A title outside ASCII is passed over by its first character only where it
// cannot come first: whatever lower-casing and composing make of it.

#include "core/store/TitleHead.h"

#include "core/model/values/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

// Every character alone and before a mark that composes with many (an acute
// accent), and a few longer titles, against keys in ASCII low and high: a
// key equal to the title's may still come first by the ids.
TEST(TitleHeadMayPrecede, HoldsForEveryTitleThatLowerCasesUpToTheKey)
{
    const QString keys[] = {QString(), QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("ka"),
        QStringLiteral("~")};
    std::vector<QString> titles = {QString(), QStringLiteral("Kb"), QStringLiteral("ka"), QStringLiteral("KA\u0301")};
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString alone = QString::fromUcs4(&c, 1);
        titles.push_back(alone);
        titles.push_back(alone + QChar(0x0301));
    }
    int failures = 0;
    for (const QString& title : titles) {
        const QString key = Text::composedForm(Text::lowercased(title));
        for (const QString& ascii : keys) {
            if (Text::compareCodePoints(key, ascii) <= 0 && !TitleHead::mayPrecede(title.toUtf8(), ascii)
                && ++failures < 10)
                ADD_FAILURE() << "U+" << std::hex << (title.isEmpty() ? 0u : title.toUcs4().front()) << " before \""
                              << ascii.toStdString() << '"';
        }
    }
}

} // namespace
} // namespace tf::testing
