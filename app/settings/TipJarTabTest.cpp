#include "app/settings/TipJarTab.h"

#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/TipButton.h"
#include "core/handoff/TipJarEnabled.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopColors.h"
#include "testing/app/Gallery.h"
#include "testing/app/OwnServerFixture.h"
#include "testing/themes/ScriptedProductStore.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Controller = app::SettingsWindowController;
using Kind = ProductStore::Purchase::Kind;

const QString bundle = QStringLiteral("org.example.tally");

// The id comes from TipJar::productID, so "coffee" gives "org.example.tally.tip.coffee" here. The
// price needs fromUtf8, since the euro sign is several bytes in the source and fromLatin1 would
// turn each into a wrong character.
ProductStore::Product product(const char* tier, const char* price)
{
    return {TipJar::productID(bundle, QString::fromLatin1(tier)), QString::fromUtf8(price)};
}

// Euro prices, unlike the dollar prices shown when there is no store, so a title tells which of
// the two it was made from.
std::vector<ProductStore::Product> threeProducts()
{
    return {product("coffee", "3,49 €"), product("lunch", "8,99 €"), product("thanks", "21,99 €")};
}

// Purchases wait until the gate opens, then all end as `next`.
class HeldProductStore final : public ProductStore {
public:
    std::vector<QString> bought;
    Purchase next{Purchase::Kind::pending, QString()};
    QTimer gate;

    // Each start of the gate fires once, and that one firing resumes every purchase waiting at the
    // time.
    HeldProductStore() { gate.setSingleShot(true); }

    // Answers without the gate, so loading the store in Pane::of never waits for it.
    QCoro::Task<std::vector<Product>> products(QStringList) override { co_return threeProducts(); }
    QCoro::Task<Purchase> purchase(Product product) override
    {
        // Recorded before the wait, so a test can see that a purchase began while it is still
        // held.
        bought.push_back(product.id);
        co_await qCoro(&gate, &QTimer::timeout);
        co_return next;
    }
    QCoro::Task<void> finish(QString) override { co_return; }
};

// The widgets of one shown pane. The raw pointers last only as long as that pane does, whoever
// owns it.
struct Pane {
    // Only a pane made alone is the test's own.
    std::shared_ptr<QWidget> owned;
    std::vector<app::TipButton*> buttons;
    QLabel* note = nullptr;
    QLabel* status = nullptr;

    explicit Pane(QWidget* shown)
        : note(shown->findChild<QLabel*>(QStringLiteral("tip-unavailable"))),
          status(shown->findChild<QLabel*>(QStringLiteral("tip-status")))
    {
        // The tests index this list by tier: 0 is the coffee, 1 the lunch, 2 the thank-you.
        for (app::TipButton* button : shown->findChildren<app::TipButton*>()) {
            buttons.push_back(button);
        }
    }
    static Pane of(const std::shared_ptr<ProductStore>& products)
    {
        // This store ends with the call while the pane lives on, so the pane must not keep a
        // reference to it. It is loaded to the end first, because the pane is built from what it
        // holds.
        TipJarStore store(bundle, products);
        blockOn(store.load());
        QWidget* shown = app::tipJarTab(store);
        Pane pane(shown);
        // Taken over only here. A pane from lastTab() belongs to the settings window, and owning
        // it too would delete it twice.
        pane.owned.reset(shown);
        shown->show();
        return pane;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const app::TipButton* button : buttons) {
            out.append(button->text());
        }
        return out;
    }
};

// The settings window of Ann's account on the stand-in server, its tip jar
// switched on or off.
class TipJarServer : public OwnServerFixture {
protected:
    std::shared_ptr<ScriptedProductStore> products = std::make_shared<ScriptedProductStore>();
    int tabsBefore = 0;

    // tabAdded() compares with the count taken here, so it has to be read before the test lets the
    // tip jar's answer come in.
    void open(bool tipJar, std::shared_ptr<ProductStore> store)
    {
        start([tipJar](server::ServerOptions& options) { options.tipJar = tipJar; });
        Controller::tipJarHook() = [store](Controller& controller) { app::addTipJarTab(controller, bundle, store); };
        Controller::show(*model);
        tabsBefore = Controller::current()->window()->count();
    }
    // Asked again: once this answer is in, so is the window's.
    void answered() const
    {
        blockOn(handoff::tipJarEnabled(model->engine()));
        drainEvents();
    }
    // Exactly one more tab, so a tab added twice does not pass.
    bool tabAdded() const { return Controller::current()->window()->count() == tabsBefore + 1; }
    Pane lastTab() const
    {
        app::SettingsTabs& window = *Controller::current()->window();
        EXPECT_EQ(window.title(window.count() - 1), QStringLiteral("Tip Jar"));
        return Pane(window.pane(window.count() - 1));
    }
    void TearDown() override
    {
        Controller::signOut();
        drainEvents();
        // The hook is shared by all controllers. Left set, it would add the tab in later tests and
        // keep this test's store alive.
        Controller::tipJarHook() = {};
        OwnServerFixture::TearDown();
    }
};

// The store is on offer here, so an empty list of requests shows that the server's answer comes
// before any question to the store.
TEST_F(TipJarServer, SwitchedOffTheWindowKeepsItsOtherTabsAndTheStoreIsNotAsked)
{
    open(false, products);
    answered();
    EXPECT_EQ(Controller::current()->window()->count(), tabsBefore);
    EXPECT_TRUE(products->asked.empty());
}

TEST_F(TipJarServer, SwitchedOnWithoutAStoreTheButtonsAreDisabledAtDollarPricesAndTheNoteShows)
{
    open(true, std::make_shared<NoProductStore>());
    ASSERT_TRUE(runUntil([&] { return tabAdded(); }));
    const Pane pane = lastTab();
    EXPECT_EQ(pane.titles(), (QStringList{QStringLiteral("☕️  A coffee · $3"), QStringLiteral("🥪  A lunch · $8"),
                                 QStringLiteral("💚  A big thank-you · $20")}));
    for (const app::TipButton* button : pane.buttons) {
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_FALSE(pane.note->isHidden());
    EXPECT_EQ(pane.note->text(), QStringLiteral("Tips aren't available in this build."));
}

TEST_F(TipJarServer, SwitchedOnWithProductsTheButtonsReadTheStoresPricesInTierOrder)
{
    products->offered = threeProducts();
    open(true, products);
    ASSERT_TRUE(runUntil([&] { return tabAdded(); }));
    const Pane pane = lastTab();
    EXPECT_EQ(pane.titles(), (QStringList{QStringLiteral("☕️  A coffee · 3,49 €"), QStringLiteral("🥪  A lunch · 8,99 €"),
                                 QStringLiteral("💚  A big thank-you · 21,99 €")}));
    for (const app::TipButton* button : pane.buttons) {
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_TRUE(pane.note->isHidden());
    EXPECT_TRUE(pane.status->text().isEmpty());
    // One request carries all three ids; a request per tier would make this 3.
    ASSERT_EQ(products->asked.size(), 1U);
    EXPECT_EQ(products->asked[0], (QStringList{bundle + ".tip.coffee", bundle + ".tip.lunch", bundle + ".tip.thanks"}));
}

// The window goes while the server's answer is still awaited. The answer then finds no controller,
// so it must neither add a tab nor go on to the store.
TEST_F(TipJarServer, AWindowClosedBeforeTheAnswerGetsNoTabAndLeavesTheStoreAlone)
{
    open(true, products);
    Controller::signOut();
    answered();
    EXPECT_EQ(Controller::current(), nullptr);
    EXPECT_TRUE(products->asked.empty());
}

// The switch is on and a store is given, so only the stopped server keeps the tab away.
TEST_F(TipJarServer, AServerThatCannotBeReachedAddsNoTab)
{
    open(true, products);
    harness->stop();
    answered();
    EXPECT_EQ(Controller::current()->window()->count(), tabsBefore);
}

// Verified and unverified purchases read the same to the user but differ in the store: only the
// verified one is finished. A cancelled or failed purchase leaves the status as it was.
TEST(TipJarPane, EachOutcomeShowsItsTextAndGivesTheButtonBack)
{
    struct Case {
        Kind kind;
        bool fails;
        QString status;
    } const cases[] = {
        {Kind::verified, false, QStringLiteral("Thank you! That means a lot.")},
        {Kind::unverified, false, QStringLiteral("Thank you! That means a lot.")},
        {Kind::pending, false, QStringLiteral("Waiting for approval. Thank you!")},
        {Kind::cancelled, false, QStringLiteral("earlier")},
        {Kind::verified, true, QStringLiteral("earlier")},
    };
    for (const Case& c : cases) {
        auto products = std::make_shared<ScriptedProductStore>();
        products->offered = threeProducts();
        products->next = {c.kind, QStringLiteral("txn-7")};
        if (c.fails) {
            products->purchaseError = std::make_exception_ptr(ScriptedProductStore::StoreFailure(QStringLiteral("declined")));
        }
        const Pane pane = Pane::of(products);
        // A text from before tells a status left alone from one that was cleared, which an empty
        // label could not.
        pane.status->setText(QStringLiteral("earlier"));
        pane.buttons[1]->click();
        drainEvents();
        EXPECT_EQ(pane.status->text(), c.status) << int(c.kind) << c.fails;
        EXPECT_TRUE(pane.buttons[1]->isEnabled());
        EXPECT_EQ(products->bought, (std::vector<QString>{bundle + ".tip.lunch"}));
        // For example, a verified purchase without an error gives 1, while the same kind with
        // purchaseError set gives 0.
        EXPECT_EQ(products->finished.size(), c.kind == Kind::verified && !c.fails ? 1U : 0U);
    }
}

TEST(TipJarPane, ASecondTierBoughtWhileTheFirstWaitsDisablesOnlyTheirOwnButtons)
{
    auto products = std::make_shared<HeldProductStore>();
    const Pane pane = Pane::of(products);
    pane.buttons[0]->click();
    EXPECT_FALSE(pane.buttons[0]->isEnabled());
    EXPECT_TRUE(pane.buttons[1]->isEnabled());
    EXPECT_TRUE(pane.buttons[2]->isEnabled());
    pane.buttons[2]->click();
    EXPECT_FALSE(pane.buttons[2]->isEnabled());
    EXPECT_TRUE(pane.buttons[1]->isEnabled());
    EXPECT_EQ(products->bought, (std::vector<QString>{bundle + ".tip.coffee", bundle + ".tip.thanks"}));

    // A zero timeout fires on the next turn of the event loop, ending both held purchases; until
    // then neither button can come back.
    products->gate.start(0);
    ASSERT_TRUE(runUntil([&] { return pane.buttons[0]->isEnabled() && pane.buttons[2]->isEnabled(); }));
    EXPECT_EQ(pane.status->text(), QStringLiteral("Waiting for approval. Thank you!"));
}

// Review pictures (gallery/tip-jar in the build folder): the tab as this
// build shows it, its buttons disabled and the note shown, light and dark.
TEST(TipJarPane, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("tip-jar"));
    for (const bool dark : {false, true}) {
        // Set before the pane is made, so that colours read during its construction belong to the
        // right appearance.
        kit::ApplicationPalette::show(dark);
        const Pane pane = Pane::of(std::make_shared<NoProductStore>());
        // No window or layout sizes a pane made alone, so it takes its own size hint.
        pane.owned->adjustSize();
        fillBackdrop(*pane.owned, kit::DesktopColors::windowBackground());
        EXPECT_TRUE(gallery.save(*pane.owned, dark ? QStringLiteral("tab-dark") : QStringLiteral("tab-light")));
    }
    // The palette belongs to the whole application, so the light one is put back for the tests
    // that follow.
    kit::ApplicationPalette::show(false);
}

} // namespace
} // namespace tf::testing
