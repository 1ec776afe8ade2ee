// What a hot-key press reads from an X11 desktop before the card opens: the
// active window (class, process, title) and the text another program has
// selected, on a private Xvfb with a second client owning PRIMARY. The
// anchor is the toolkit's own reading of the same selection
// (QClipboard::Selection), which blocks the event loop the same way.

#include "app/capture/X11CaptureSystem.h"
#include "bench/RatioReporter.h"
#include "platform/capture/X11PrimarySelection.h"
#include "platform/process/SmallBlocks.h"
#include "testing/x11/SelectionOwner.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

using namespace tf;

// Not owned: main points it at its own server before any benchmark runs, and Desktop's constructor
// dereferences it without a check.
testing::PrivateXServer* server = nullptr;

// Plays the other side of a capture: a client that owns the selection, its window marked as the
// active one, and the capture system that reads both over the toolkit's own connection.
struct Desktop {
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<testing::SelectionOwner> other;
    std::unique_ptr<app::X11CaptureSystem> capture;

    Desktop()
    {
        // Needs a running QGuiApplication on the xcb platform; on any other platform this
        // interface is null. That is why main sets the platform itself.
        connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        // 40 sentences of 69 bytes make a selection of 2,760 bytes.
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += "A paragraph someone selected in another program, to keep as a to-do. ";
        other = std::make_unique<testing::SelectionOwner>(*server,
            std::vector<testing::SelectionOwner::Answer>{{"UTF8_STRING", text}});
        const testing::XConnection manager = testing::connectTo(*server);
        // WM_CLASS is two strings, each ended by a zero byte, so the length is given; without it
        // the array would stop after "editor".
        const QByteArray windowClass("editor\0Org.example.Editor\0", 27);
        xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, other->window(), XCB_ATOM_WM_CLASS,
            XCB_ATOM_STRING, 8, static_cast<uint32_t>(windowClass.size()), windowClass.constData());
        const xcb_window_t window = other->window();
        // A window manager normally keeps this property on the root window; here the bench writes
        // it, naming the selection owner's window.
        xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, testing::rootOf(manager.get()),
            testing::atom(manager.get(), "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
        // xcb queues requests on the client's side. The round trip has the server handle them
        // before the capture reads the properties over a different connection.
        testing::roundTrip(manager.get());
        capture = std::make_unique<app::X11CaptureSystem>(connection);
    }
};

Desktop& desktop()
{
    // Built by the first benchmark that asks, when the application and the server exist, and never
    // deleted: a destructor run at program exit would come after both are gone.
    static Desktop* d = new Desktop;
    return *d;
}

void ActiveWindowAndSelection(benchmark::State& state)
{
    app::X11CaptureSystem& capture = *desktop().capture;
    for (auto _ : state) {
        const std::optional<app::RunningApplication> front = capture.frontmostApplication();
        if (!front || !capture.selectedText(*front))
            state.SkipWithError("nothing captured");
        benchmark::DoNotOptimize(front);
    }
}

void SelectionOnly(benchmark::State& state)
{
    // Called only for its effect: the selection needs an owner before it can be read.
    desktop();
    for (auto _ : state) {
        const std::optional<QString> text = X11PrimarySelection::text();
        if (!text)
            state.SkipWithError("nothing selected");
        benchmark::DoNotOptimize(text);
    }
}

void ToolkitSelection(benchmark::State& state)
{
    desktop();
    for (auto _ : state) {
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (text.isEmpty())
            state.SkipWithError("nothing selected");
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK(ActiveWindowAndSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolkitSelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Declared outside the inner block, so the server outlives the application connected to it;
    // the application is destroyed at the end of that block.
    testing::PrivateXServer xServer;
    if (!xServer.running()) {
        std::fprintf(stderr, "X11CaptureBench: no Xvfb\n");
        return 1;
    }
    server = &xServer;
    // Both variables must be set before the QGuiApplication is built, which reads them to choose
    // its display and platform.
    qputenv("DISPLAY", xServer.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int code = 0;
    {
        QGuiApplication application(argc, argv);
        tf::bench::RatioReporter reporter("the reads of a capture on X11 / the toolkit reading the same selection",
            {{"capture reads", "ActiveWindowAndSelection", "ToolkitSelection"},
                {"selection", "SelectionOnly", "ToolkitSelection"}});
        code = tf::bench::runWithRatios(argc, argv, reporter);
    }
    return code;
}
