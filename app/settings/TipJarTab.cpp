/*
 * Offers a tip pane in the settings window and runs the purchases started from it. `addTipJarTab`
 * starts `offerTab`, which asks whether the tab is enabled, loads the store and only then adds the
 * pane built by `tipJarTab`. Each button there calls `tip`, which starts `purchase` and reports
 * into the shared status label. Both coroutines run detached, so they catch standard exceptions
 * themselves and hold widgets through guarded pointers.
 */
#include "app/settings/TipJarTab.h"

#include "app/settings/SettingsWindowController.h"
#include "app/settings/TipButton.h"
#include "app/shell/AppModel.h"
#include "core/handoff/TipJarEnabled.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/DesktopColors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace tf::app {
namespace {

// The free functions here have no QObject class to supply a translation context, so it is fixed as
// "TipJarTab". Text without a translation comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("TipJarTab", text);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A QLabel otherwise guesses the format and could render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    label->setPalette(palette);
    return label;
}

QString buttonTitle(const TipJar::Tier& tier, const TipJarStore& store)
{
    return tier.symbol + QStringLiteral("  ") + tier.label + QStringLiteral(" \u00B7 ") + store.price(tier);
}

// Takes everything by value, as the coroutine can outlive its caller. Holding the shared engine
// keeps it alive while the question is pending.
QCoro::Task<void> offerTab(QPointer<SettingsWindowController> controller, std::shared_ptr<SyncEngine> engine,
                           QString bundleID, std::shared_ptr<ProductStore> products)
{
    try {
        QCoro::Task<bool> asking = handoff::tipJarEnabled(*engine);
        const bool enabled = co_await std::move(asking);
        // The window may have closed during the wait, so `controller` is checked after each
        // suspension and not just once.
        if (!enabled || !controller) {
            co_return;
        }
        TipJarStore store(std::move(bundleID), std::move(products));
        // Loading comes before the pane is built because `tipJarTab` reads prices and availability
        // once, while creating the buttons.
        QCoro::Task<void> loading = store.load();
        co_await std::move(loading);
        if (!controller) {
            co_return;
        }
        controller->addPaneTab(tr("Tip Jar"), QStringLiteral("heart"), tipJarTab(store));
    } catch (const std::exception& error) {
        qWarning("tip jar: the tab could not be offered: %s", error.what());
    }
}

QCoro::Task<void> purchase(TipJar::Tier tier, TipJarStore store, QPointer<TipButton> button, QPointer<QLabel> status)
{
    // Stays empty if the purchase throws. The button is enabled again even then, so the user can
    // retry, but the status text is left alone.
    std::optional<TipJarStore::Outcome> outcome;
    try {
        QCoro::Task<TipJarStore::Outcome> buying = store.tip(std::move(tier));
        outcome = co_await std::move(buying);
    } catch (const std::exception& error) {
        qWarning("tip jar: the purchase failed: %s", error.what());
    }
    if (button) {
        button->setEnabled(true);
    }
    if (!status || !outcome) {
        co_return;
    }
    // An outcome other than these two leaves the label's text as it was.
    if (*outcome == TipJarStore::Outcome::thanked) {
        status->setText(tr("Thank you! That means a lot."));
    } else if (*outcome == TipJarStore::Outcome::pending) {
        status->setText(tr("Waiting for approval. Thank you!"));
    }
}

} // namespace

void addTipJarTab(SettingsWindowController& controller, QString bundleID, std::shared_ptr<ProductStore> products)
{
    AppModel* model = controller.model();
    if (!model) {
        return;
    }
    // Dropping the task does not cancel it: the coroutine carries on by itself. This call returns
    // at the first suspension, and the tab appears later or not at all.
    static_cast<void>(offerTab(QPointer<SettingsWindowController>(&controller), model->engineHandle(),
                               std::move(bundleID), std::move(products)));
}

// Returns the pane without a parent, so the caller has to place it or delete it. The labels and
// buttons belong to the pane.
QWidget* tipJarTab(const TipJarStore& store)
{
    auto* pane = new QWidget;
    pane->setWindowTitle(tr("Tip Jar"));
    auto* stack = new QVBoxLayout(pane);
    stack->setSpacing(10);
    stack->setContentsMargins(30, 24, 30, 24);

    QLabel* intro = plainLabel(tr("Tallyforge is free, with no ads. If it helps you, you can leave a tip. It unlocks "
                                  "nothing: everything stays free for everyone."),
                               pane);
    intro->setWordWrap(true);
    intro->setMaximumWidth(380);
    intro->setObjectName(QStringLiteral("tip-intro"));
    // Created before the buttons because their callbacks capture it, though it is laid out below
    // them.
    QLabel* status = secondaryLabel(QString(), pane);
    status->setObjectName(QStringLiteral("tip-status"));

    // Aligned, the label would lose the height its wrapped lines need.
    stack->addWidget(intro);
    for (const TipJar::Tier& tier : TipJar::tiers()) {
        auto* button = new TipButton(pane);
        button->setText(buttonTitle(tier, store));
        button->setEnabled(store.isAvailable());
        // Each callback keeps its own copies of the tier and the store, since the references
        // passed to this function may be gone by the time of a click.
        button->run = [tier, store, status](TipButton& clicked) { tip(tier, store, clicked, *status); };
        stack->addWidget(button, 0, Qt::AlignLeft);
    }
    QLabel* note = secondaryLabel(tr("Tips aren't available in this build."), pane);
    note->setObjectName(QStringLiteral("tip-unavailable"));
    note->setVisible(!store.isAvailable());
    stack->addWidget(note, 0, Qt::AlignLeft);
    stack->addWidget(status, 0, Qt::AlignLeft);
    // Takes up the spare height, so the rows stay together at the top.
    stack->addStretch(1);
    return pane;
}

void tip(TipJar::Tier tier, TipJarStore store, TipButton& button, QLabel& status)
{
    // Disabled before the purchase starts, which blocks a second click on this tier. In the other
    // order, a purchase that finished without suspending would enable the button first and leave
    // it disabled for good.
    button.setEnabled(false);
    static_cast<void>(purchase(std::move(tier), std::move(store), QPointer<TipButton>(&button), QPointer<QLabel>(&status)));
}

} // namespace tf::app
