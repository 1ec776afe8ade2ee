/*
 * Pins the precedence among the inputs of state and the stored form of the user's wish.
 */
#include "core/net/PushSetting.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tf {
namespace {

using namespace PushSetting;

TEST(PushSettingTest, statusAndActionTable)
{
    struct Case {
        Permission permission;
        std::optional<bool> serverOn;
        bool wanted, registered;
        State expected;
    };
    // Several rows satisfy more than one condition, to fix which one wins: denied with the server
    // off gives serverOff, notAsked without the wish still gives notAsked, and quiet without the
    // wish gives off.
    const std::vector<Case> cases = {
        {Permission::allowed, std::nullopt, true, true, {Status::connecting, std::nullopt}},
        {Permission::denied, false, true, true, {Status::serverOff, std::nullopt}},
        {Permission::notAsked, true, false, false, {Status::notAsked, Action::ask}},
        {Permission::denied, true, true, true, {Status::denied, Action::openSystemSettings}},
        {Permission::quiet, true, false, true, {Status::off, Action::turnOn}},
        {Permission::allowed, true, false, true, {Status::off, Action::turnOn}},
        {Permission::quiet, true, true, true, {Status::quiet, Action::ask}},
        {Permission::quiet, true, true, false, {Status::quiet, Action::ask}},
        {Permission::allowed, true, true, false, {Status::turningOn, Action::turnOff}},
        {Permission::allowed, true, true, true, {Status::on, Action::turnOff}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(state(c.permission, c.serverOn, c.wanted, c.registered), c.expected) << i;
    }
}

TEST(PushSettingTest, wantedIsStoredInverselyAndDefaultsToTrue)
{
    QTemporaryDir dir;
    // A file in a temporary folder keeps the test away from the user's real settings.
    QSettings defaults(dir.filePath("defaults.ini"), QSettings::IniFormat);
    EXPECT_TRUE(wanted(defaults));
    setWanted(defaults, false);
    // The raw key is read as well, because a matching mistake in both the getter and the setter
    // would cancel out.
    EXPECT_EQ(defaults.value("pushOff").toBool(), true);
    EXPECT_FALSE(wanted(defaults));
    setWanted(defaults, true);
    EXPECT_EQ(defaults.value("pushOff").toBool(), false);
    EXPECT_TRUE(wanted(defaults));
}

} // namespace
} // namespace tf
