// A keystroke in the invite sheet's "To:" field for a user who shares 50
// lists with 500 people: the field reports the typed text, the sheet reads
// its suggestions from the store again, the completions are worked out and
// shown under the caret, and the sheet is drawn. Beside it, a plain
// QLineEdit whose keystroke runs one plain SQL query for five people to
// suggest, filters them by the typed text into a plain list and is drawn
// the same way. A keystroke should stay well inside a 16 ms frame.
//
//   build/release/bench/InviteFieldBench
#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/sharing/InvitePeopleView.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingState.h"
#include "app/sharing/TokenField.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "kit/tokens/TokenEdit.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

using namespace tf;

// Times the same keystroke on two widgets so that main() can set one against the other. seed()
// fills the store, Sheet opens the invite sheet over it and types "pers", and each timed turn
// sends one key, brings the layout up to date and draws into an image that is reused.
// PlainLineEdit builds a Sheet too, but only for its store, its user and the size of its view.
// Both loops must begin at turn 0 with "pers" in the field, because keystroke() adds a letter on
// even turns and removes it on odd ones.
constexpr int peopleCount = 500;
constexpr int listCount = 50;
const QString teamID = QStringLiteral("l-team");

// Only the children are painted, not the window's background, so without the fill the last frame
// would show through wherever they leave pixels untouched. DoNotOptimize keeps the compiler from
// dropping the drawing as unused.
void draw(QWidget& window, QImage& image)
{
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

// The user owns "Team", shared with nobody yet, and 50 lists of ten people
// each.
void seed(Store& store, const QString& me)
{
    store.write([&](sql::Handle& h) {
        RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.org"),
            std::nullopt, std::nullopt));
        RowCoding::insert(h, ListRecord(teamID, 1, QStringLiteral("Team"), QStringLiteral("a0"), false, std::nullopt, me));
        RowCoding::insert(h, MembershipRecord(QStringLiteral("m-team"), 1, me, teamID, QStringLiteral("owner"), false,
            QStringLiteral("accepted"), std::nullopt, QStringLiteral("a0"), std::nullopt));
        for (int l = 0; l < listCount; ++l) {
            const QString list = QStringLiteral("l-%1").arg(l);
            RowCoding::insert(h, ListRecord(list, 1, QStringLiteral("Project %1").arg(l), QStringLiteral("a1"), false,
                std::nullopt, me));
            RowCoding::insert(h, MembershipRecord(QStringLiteral("m-%1-me").arg(l), 1, me, list, QStringLiteral("owner"),
                false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a0"), std::nullopt));
            for (int p = 0; p < peopleCount / listCount; ++p) {
                // Numbers people across all lists, so nobody is in two of them: list 3, person 4
                // gives 3 * 10 + 4 = 34, which is user "u-34", "Person 34".
                const int person = l * (peopleCount / listCount) + p;
                const QString user = QStringLiteral("u-%1").arg(person);
                RowCoding::insert(h, UserRecord(user, 1, std::nullopt, QStringLiteral("Person %1").arg(person),
                    QStringLiteral("person%1@example.org").arg(person), std::nullopt, std::nullopt));
                RowCoding::insert(h, MembershipRecord(QStringLiteral("m-%1").arg(person), 1, user, list,
                    QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a0"),
                    std::nullopt));
            }
        }
    });
}

// sendEvent() delivers at once and leaves the events with the caller, so they can live on the
// stack, and whatever the widget does directly in answer is done when this returns.
void press(QWidget* field, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &down);
    QCoreApplication::sendEvent(field, &up);
}

void typeText(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        // The key code is counted from Key_A, so this holds for the letters a to z only: "p" is 15
        // past "a" and gives Key_P. The text keeps its own case.
        press(field, Qt::Key_A + (c.toLower().unicode() - u'a'), QString(c));
    }
}

// One letter typed, then taken back: each is a keystroke.
void keystroke(QWidget* field, int turn)
{
    // Turn 0 makes "perso" of "pers" and turn 1 makes "pers" of it again, so the text stays
    // bounded over any number of turns and both states still match the seeded names "Person N".
    if (turn % 2) {
        press(field, Qt::Key_Backspace, QString());
    } else {
        press(field, Qt::Key_O, QStringLiteral("o"));
    }
}

// An open invite sheet ready for typing. Each member is built on the ones before it: the model on
// the folder, the state on the model, the host on the state. The view is a child of the host and
// is not owned here.
struct Sheet {
    QTemporaryDir folder;
    std::unique_ptr<app::AppModel> model = bench::offlineModel(folder);
    std::unique_ptr<app::SharingState> state;
    std::unique_ptr<app::SharingSheetHost> host;
    app::InvitePeopleView* view = nullptr;
    QImage image;

    Sheet()
    {
        seed(model->store(), model->account().userID);
        // The fetched list is dereferenced unchecked, which relies on seed() having written the
        // "Team" row just before.
        state = std::make_unique<app::SharingState>(*model,
            app::ShareTarget::list(*model->store().fetch<ListRecord>(teamID)));
        host = std::make_unique<app::SharingSheetHost>(*state);
        host->show();
        state->setInviting(true);
        app::InvitePeopleView::present(*host->view());
        bench::settleEvents();
        view = host->findChild<app::InvitePeopleView*>();
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // before the field is focused.
        QApplication::setActiveWindow(view);
        view->field()->edit()->setFocus();
        typeText(view->field()->edit(), QStringLiteral("pers"));
        bench::settleEvents();
        image = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Sheet()
    {
        // The host goes first because it was made from the state, and the state before the model
        // it was made from. The view pointer dangles once the host is gone.
        host.reset();
        state.reset();
    }
};

void InviteFieldKeystroke(benchmark::State& state)
{
    Sheet sheet;
    int turn = 0;
    for (auto _ : state) {
        keystroke(sheet.view->field()->edit(), turn++);
        // A changed layout normally waits for a posted event, and this loop never runs the event
        // loop. Activating it here puts the layout work into the timed turn and has the frame
        // drawn with the new geometry.
        sheet.view->layout()->activate();
        draw(*sheet.view, sheet.image);
    }
    // Both texts the loop can end on match the seeded people, so an empty list means the
    // suggestions never came up and the timing would be of something else.
    if (sheet.view->field()->edit()->completions().isEmpty()) {
        state.SkipWithError("no completions were shown");
    }
}

// The plain way: a line edit, one query for five people and a list.
void PlainLineEdit(benchmark::State& state)
{
    Sheet source;
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(list);
    window.resize(source.view->size());
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    // Runs inside the key event, so each timed turn includes one query. The query takes people who
    // share a list with the user and are not yet in "Team", which here is all 500. LIMIT applies
    // before the name filter, so at most five names are compared with the typed text, and all of
    // them pass for "pers" and "perso".
    QObject::connect(edit, &QLineEdit::textChanged, [&](const QString& typed) {
        const QString me = source.model->account().userID;
        const QStringList found = source.model->store().read([&](sql::Handle& h) {
            QStringList out;
            for (const sql::Row& r : h.query(QStringLiteral(
                     "SELECT DISTINCT u.name AS name, u.email AS email FROM list_memberships mine "
                     "JOIN list_memberships other ON other.list_id = mine.list_id "
                     "JOIN users u ON u.id = other.user_id WHERE mine.user_id = ? AND other.user_id != ? "
                     "AND other.user_id NOT IN (SELECT user_id FROM list_memberships WHERE list_id = ?) LIMIT 5"),
                     {me, me, teamID})) {
                const QString name = r.text(QStringLiteral("name"));
                if (name.startsWith(typed, Qt::CaseInsensitive))
                    out << name + QStringLiteral(" <") + r.text(QStringLiteral("email")) + QLatin1Char('>');
            }
            return out;
        });
        list->clear();
        list->addItems(found);
    });
    typeText(edit, QStringLiteral("pers"));
    bench::settleEvents();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    int turn = 0;
    for (auto _ : state) {
        keystroke(edit, turn++);
        layout->activate();
        draw(window, image);
    }
}

// The function names registered here are the strings main() hands to the reporter, so a rename has
// to be made in both places.
BENCHMARK(InviteFieldKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLineEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Qt picks its platform plugin when the QApplication is constructed, so the default has to be
    // set before that. A platform already given in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("A keystroke in the invite field, sharing with 500 people, against a plain line edit",
        {{"keystroke: suggestions read, completions shown, drawn", "InviteFieldKeystroke", "PlainLineEdit"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
