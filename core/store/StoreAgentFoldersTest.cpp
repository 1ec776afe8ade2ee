/*
 * Checks the filter and order of foldersForAgents, and the folderMembershipID lookup, against
 * seven folders with one membership each.
 */
#include "core/store/Store.h"

#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class FoldersForAgents : public StoreFixture {};

TEST_F(FoldersForAgents, AcceptedMembershipsThatMayAddByTitle)
{
    // f4 fails on its role alone, f5 on its status alone and f6 on its user alone, so dropping any
    // one condition from the query would add a folder to the result.
    const struct {
        const char* folder;
        const char* title;
        const char* role;
        const char* status;
        const char* user;
    } rows[] = {
        {"f1", "beta", "editor", "accepted", "u-me"},     {"f2", "Alpha", "owner", "accepted", "u-me"},
        {"f3", "Gamma", "admin", "accepted", "u-me"},     {"f4", "Delta", "viewer", "accepted", "u-me"},
        {"f5", "Epsilon", "editor", "pending", "u-me"},   {"f6", "Zeta", "owner", "accepted", "u-bob"},
        {"f7", "ALPHA two", "editor", "accepted", "u-me"},
    };
    for (const auto& r : rows) {
        SharedFolderRecord folder = makeSharedFolder(QString::fromLatin1(r.folder));
        folder.title = QString::fromLatin1(r.title);
        put(folder);
        FolderMembershipRecord m = makeFolderMembership(QStringLiteral("m-") + QString::fromLatin1(r.folder),
                                                        QString::fromLatin1(r.user), folder.id);
        m.role = QString::fromLatin1(r.role);
        m.status = QString::fromLatin1(r.status);
        put(m);
    }
    // Byte order would put "ALPHA two" first and "beta" last, so this order holds only when case
    // is ignored.
    const std::vector<std::pair<QString, QString>> expected{
        {"f2", "Alpha"}, {"f7", "ALPHA two"}, {"f1", "beta"}, {"f3", "Gamma"}};
    EXPECT_EQ(store->foldersForAgents(kMe), expected);
    EXPECT_TRUE(store->foldersForAgents(QStringLiteral("u-nobody")).empty());
    // The only membership of f6 is Bob's, so the pair of lookups shows that user and folder must
    // both match.
    EXPECT_EQ(store->folderMembershipID(kBob, QStringLiteral("f6")), QStringLiteral("m-f6"));
    EXPECT_EQ(store->folderMembershipID(kMe, QStringLiteral("f6")), std::nullopt);
}

} // namespace
} // namespace tf::testing
