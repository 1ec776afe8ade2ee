// A store change while the sharing sheet of a list with 100 members is open:
// the sheet reads the list, its folder and its people again, rebuilds its
// model, redraws what changed and is drawn. Beside it, a plain Qt scroll
// area of 100 labels filled from the same people read by one plain SQL
// query, and drawn the same way. Either should stay well inside a 16 ms
// frame.
//
//   build/release/bench/SharingSheetBench
#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingState.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using namespace tf;

constexpr int memberCount = 100;
const QString listID = QStringLiteral("l-bench");

void draw(QWidget& window, QImage& image)
{
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

// The signed-in user owns the list; 99 others are on it.
void seed(Store& store, const QString& me)
{
    store.write([&](sql::Handle& h) {
        RowCoding::insert(h, ListRecord(listID, 1, QStringLiteral("Team"), QStringLiteral("a0"), false, std::nullopt,
            me));
        for (int i = 0; i < memberCount; ++i) {
            const QString user = i == 0 ? me : QStringLiteral("u-%1").arg(i);
            RowCoding::insert(h, UserRecord(user, 1, std::nullopt, QStringLiteral("Person number %1").arg(i),
                QStringLiteral("person%1@example.org").arg(i), std::nullopt, std::nullopt));
            RowCoding::insert(h, MembershipRecord(QStringLiteral("m-%1").arg(i), 1, user, listID,
                i == 0 ? QStringLiteral("owner") : QStringLiteral("editor"), false, QStringLiteral("accepted"),
                std::nullopt, QStringLiteral("a0"), std::nullopt));
        }
    });
}

// Gives one member another role, as a change from the server would.
void toggleRole(Store& store, int turn)
{
    store.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE list_memberships SET role = ? WHERE id = 'm-7'"),
            {turn % 2 ? QStringLiteral("viewer") : QStringLiteral("editor")});
    });
}

struct Sheet {
    QTemporaryDir folder;
    std::unique_ptr<app::AppModel> model = bench::offlineModel(folder);
    std::unique_ptr<app::SharingState> state;
    std::unique_ptr<app::SharingSheetHost> host;
    QImage image;

    Sheet()
    {
        seed(model->store(), model->account().userID);
        state = std::make_unique<app::SharingState>(*model,
            app::ShareTarget::list(*model->store().fetch<ListRecord>(listID)));
        host = std::make_unique<app::SharingSheetHost>(*state);
        host->show();
        bench::settleEvents();
        image = QImage(host->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Sheet()
    {
        host.reset();
        state.reset();
    }
    void storeChange()
    {
        state->reload();
        QCoreApplication::sendPostedEvents();
        host->layout()->activate();
        draw(*host, image);
    }
};

// Nothing the sheet shows changed: it reads, compares and draws.
void SharingSheetEqualChange(benchmark::State& state)
{
    Sheet sheet;
    for (auto _ : state)
        sheet.storeChange();
}

// One member's role changed: one row is redrawn in place.
void SharingSheetRoleChange(benchmark::State& state)
{
    Sheet sheet;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        toggleRole(sheet.model->store(), ++turn);
        state.ResumeTiming();
        sheet.storeChange();
    }
}

// The same people by one query into a plain column of labels, drawn.
void PlainLabels(benchmark::State& state)
{
    Sheet source;
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    std::vector<QLabel*> labels;
    for (int i = 0; i < memberCount; ++i) {
        labels.push_back(new QLabel(column));
        layout->addWidget(labels.back());
    }
    area.setWidget(column);
    area.resize(source.host->size());
    area.show();
    bench::settleEvents();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QStringList lines = source.model->store().read([](sql::Handle& h) {
            QStringList out;
            for (const sql::Row& r : h.query(QStringLiteral("SELECT u.name AS name, m.role AS role FROM list_memberships m "
                                                            "JOIN users u ON u.id = m.user_id WHERE m.list_id = ? "
                                                            "ORDER BY m.id"),
                     {listID})) {
                out << r.text(QStringLiteral("name")) + QStringLiteral("  ") + r.text(QStringLiteral("role"));
            }
            return out;
        });
        for (int i = 0; i < static_cast<int>(labels.size()) && i < lines.size(); ++i)
            labels[static_cast<std::size_t>(i)]->setText(lines[i]);
        area.widget()->layout()->activate();
        draw(area, image);
    }
}

BENCHMARK(SharingSheetEqualChange)->Unit(benchmark::kMillisecond);
BENCHMARK(SharingSheetRoleChange)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Sharing sheet of 100 members against a plain Qt column of labels",
        {{"store change, nothing new, drawn", "SharingSheetEqualChange", "PlainLabels"},
            {"store change, one role, drawn", "SharingSheetRoleChange", "PlainLabels"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
