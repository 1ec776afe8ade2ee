/*
 * Plays sequences of showing and arriving pictures against a slot, checking the answer and the
 * whole state after every step, so a call that answers rightly but leaves a wrong state fails too.
 */
#include "core/media/PictureSlot.h"

#include <gtest/gtest.h>

#include <variant>

namespace tf {
namespace {

// A step that calls `show`; without a key it means the picture is taken away.
struct Show {
    std::optional<QString> key;
};
// A step that calls `didLoad` with the key of the picture that arrived.
struct Loaded {
    QString key;
};

TEST(PictureSlotTest, SequencesOfShowingAndLoading)
{
    struct Step {
        std::variant<Show, Loaded> what;
        bool answer;
        PictureSlot after;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const QString a = QStringLiteral("avatars/a.png");
    const QString b = QStringLiteral("avatars/b.png");
    // Each case starts from an empty slot. In the late-arrival case, a arrives again after b is
    // shown: the answer is false and b stays not loaded until its own picture comes.
    const std::vector<Case> cases = {
        {"nothing to show", {{Show{}, false, {}}}},
        {"a key to show", {{Show{a}, true, {a, false}}}},
        {"the same key twice before it arrives, then once after",
         {{Show{a}, true, {a, false}}, {Show{a}, true, {a, false}}, {Loaded{a}, true, {a, true}},
          {Show{a}, false, {a, true}}}},
        {"another key after a load, then the old picture arrives late",
         {{Show{a}, true, {a, false}}, {Loaded{a}, true, {a, true}}, {Show{b}, true, {b, false}},
          {Loaded{a}, false, {b, false}}, {Loaded{b}, true, {b, true}}}},
        {"the picture goes away", {{Show{a}, true, {a, false}}, {Loaded{a}, true, {a, true}}, {Show{}, false, {}}}},
        {"a picture for nothing shown", {{Loaded{a}, false, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSlot slot;
        for (const Step& step : c.steps) {
            const bool answer = std::holds_alternative<Show>(step.what)
                ? slot.show(std::get<Show>(step.what).key)
                : slot.didLoad(std::get<Loaded>(step.what).key);
            EXPECT_EQ(answer, step.answer);
            EXPECT_EQ(slot, step.after);
        }
    }
}

} // namespace
} // namespace tf
