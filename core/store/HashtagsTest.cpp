#include "core/store/Hashtags.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

TEST(Hashtags, In)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"#Work and #home", {"work", "home"}},
        {"call #work_2 then #re-do", {"work_2", "re-do"}},
        {"#WORK #work #Work", {"work"}},
        {"email#work", {}},
        {"#a#b", {"a"}},
        {"# lone and #", {}},
        {"tab\t#café", {"café"}},
        {"line\n#Straße", {"straße"}},
        {"#日本 #٣", {"日本", "٣"}},
        {"work", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Hashtags::in(c.text), c.expected);
    }
}

} // namespace
} // namespace tf
