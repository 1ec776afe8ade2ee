// The sign-in window against a plain Qt form with the same controls: opening
// it (every view made, laid out and drawn once) and turning to the next step
// (shown and hidden views, the column placed again, drawn). A person waits on
// both; each should stay well inside a 16 ms frame and near the plain form.
//
//   build/release/bench/SignInWindowBench
#include "RatioReporter.h"

#include "app/signin/SignInWindowController.h"
#include "platform/keychain/MemorySecretStore.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tf;
using app::SignInWindowController;

// Device pixels per logical pixel, shared by the canvas and the artwork so that the picture is
// drawn without rescaling: a 760 by 480 window is painted on 1520 by 960 pixels.
constexpr qreal ratio = 2;

// The pixels are uninitialised until draw() fills them. Each benchmark makes its canvas before the
// timed loop, so the allocation is not measured.
QImage canvas(QSize size)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void draw(QWidget& window, QImage& image)
{
    // The same canvas serves each iteration, and DrawChildren without DrawWindowBackground leaves
    // the window's own background unpainted, so the last frame would show through without this
    // fill.
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

// Setup takes a bare pointer to the secrets, so the caller's store has to outlive the returned
// window; both callers declare it first, and it is therefore destroyed last.
std::unique_ptr<SignInWindowController> signInWindow(SecretStore& secrets)
{
    SignInWindowController::Setup setup;
    setup.secrets = &secrets;
    // Answers at once with no network call, so no waiting enters the timing. The lambda captures
    // nothing, so the coroutine has no captured state that could dangle.
    setup.calls.options = [](QUrl) -> QCoro::Task<EmailAuth::SignInOptions> { co_return EmailAuth::SignInOptions{true, true}; };
    auto window = std::make_unique<SignInWindowController>(std::move(setup));
    window->window()->show();
    return window;
}

// A picture as large as the artwork, made once, as the window keeps its own.
const QPixmap& artPicture()
{
    // Built on the first call and shared by later forms. A QPixmap needs the application object,
    // so the first call must come after main() has made it.
    static const QPixmap picture = [] {
        QImage image(QSize(380, 480) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        QRadialGradient glow(QPointF(190, 178), 300);
        glow.setColorAt(0, QColor(0xF6, 0xC9, 0xA8));
        glow.setColorAt(1, QColor(0xF4, 0xEE, 0xE8));
        painter.fillRect(QRect(0, 0, 380, 480), glow);
        return QPixmap::fromImage(image);
    }();
    return picture;
}

// The same controls in Qt's own widgets and layouts: a picture on the left,
// three small forms in a column, a footer.
struct PlainForm {
    QWidget window;
    // Borrowed pointers in step order; the widgets belong to window through Qt's parent chain and
    // go with it.
    std::vector<QWidget*> forms;

    PlainForm()
    {
        window.resize(760, 480);
        auto* row = new QHBoxLayout(&window);
        auto* art = new QLabel;
        art->setPixmap(artPicture());
        art->setFixedSize(380, 480);
        row->addWidget(art);
        // A child of the picture outside any layout, hence placed by hand.
        auto* name = new QLabel(QStringLiteral("Tallyforge\nTo-do lists for you and the people\nyou share them with."), art);
        name->move(100, 300);
        auto* column = new QVBoxLayout;
        row->addLayout(column);
        const char* fields[] = {"Email", "6-digit code", "Your name"};
        const char* buttons[] = {"Email me a code", "Sign in", "Continue"};
        for (int i = 0; i < 3; ++i) {
            auto* form = new QWidget;
            auto* stack = new QVBoxLayout(form);
            stack->addWidget(new QLabel(QStringLiteral("Heading")));
            stack->addWidget(new QLabel(QStringLiteral("A note of the step, in a line or two")));
            auto* field = new QLineEdit;
            field->setPlaceholderText(QString::fromLatin1(fields[i]));
            stack->addWidget(field);
            stack->addWidget(new QPushButton(QString::fromLatin1(buttons[i])));
            stack->addWidget(new QPushButton(QStringLiteral("A link")));
            // Only the first form has these extras: eight controls against five in the others.
            if (i == 0) {
                stack->addWidget(new QPushButton(QStringLiteral("Sign in with Apple")));
                stack->addWidget(new QComboBox);
                stack->addWidget(new QLineEdit);
            }
            column->addWidget(form);
            // Must follow addWidget(), which gives the form its parent: showing a parentless
            // widget would open it as a window of its own.
            form->setVisible(i == 0);
            forms.push_back(form);
        }
        auto* footer = new QHBoxLayout;
        footer->addWidget(new QLabel(QStringLiteral("Try it without an account")));
        footer->addWidget(new QLabel(QStringLiteral("Use another server\u2026")));
        column->addLayout(footer);
        window.show();
    }

    // Shows the form at this index and hides the others; an index past the end hides them all.
    void showStep(std::size_t step)
    {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            forms[i]->setVisible(i == step);
        }
        // Changed visibility only posts a layout request, and no event loop runs here, so the
        // column is placed again directly.
        window.layout()->activate();
    }
};

void SignInWindowOpen(benchmark::State& state)
{
    MemorySecretStore secrets;
    QImage image = canvas(QSize(760, 480));
    for (auto _ : state) {
        // Destroyed at the end of each iteration, so closing is timed along with opening, as it is
        // for PlainForm.
        auto window = signInWindow(secrets);
        draw(*window->window(), image);
    }
}

void PlainFormOpen(benchmark::State& state)
{
    QImage image = canvas(QSize(760, 480));
    for (auto _ : state) {
        PlainForm form;
        draw(form.window, image);
    }
}

void SignInWindowNextStep(benchmark::State& state)
{
    MemorySecretStore secrets;
    auto window = signInWindow(secrets);
    QImage image = canvas(QSize(760, 480));
    int turn = 0;
    for (auto _ : state) {
        // The window opens before the loop, and the turns then go code, email, code, so
        // consecutive iterations always set a different kind of step.
        if (turn == 0) {
            window->step = SignInWindowController::CodeStep{QStringLiteral("sam@example.org"), QStringLiteral("We emailed a code")};
        } else {
            window->step = SignInWindowController::EmailStep{};
        }
        turn = 1 - turn;
        // Assigning step only changes the state; this call brings the views in line with it before
        // they are drawn.
        window->render();
        draw(*window->window(), image);
    }
}

void PlainFormNextStep(benchmark::State& state)
{
    PlainForm form;
    QImage image = canvas(QSize(760, 480));
    std::size_t turn = 0;
    for (auto _ : state) {
        // Flipped before use because the constructor already shows form 0: the steps run 1, 0, 1,
        // and no iteration repeats the visible form.
        turn = 1 - turn;
        form.showStep(turn);
        draw(form.window, image);
    }
}

BENCHMARK(SignInWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFormOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SignInWindowNextStep)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFormNextStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Has to come before QApplication, which picks its platform plugin on construction. A value
    // already set is kept, so the run can also use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Each entry is a label and two benchmark names. They are plain strings matching the functions
    // registered above, so renaming a function means editing them here too.
    tf::bench::RatioReporter reporter("Sign-in window against a plain Qt form",
        {{"open and draw", "SignInWindowOpen", "PlainFormOpen"}, {"next step, drawn", "SignInWindowNextStep", "PlainFormNextStep"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
