// Linked into test binaries whose tests drive widgets: their main makes a
// QApplication instead of a QGuiApplication. With TF_TEST_XVFB set, the
// application runs on a private Xvfb with the toolkit's xcb platform, so
// that the same window tests also meet a real X server.
#include "testing/ToolRequired.h"
#include "testing/x11/PrivateXServer.h"

#include <QApplication>

#include <memory>

namespace {

std::unique_ptr<tf::testing::PrivateXServer>& xServer()
{
    static std::unique_ptr<tf::testing::PrivateXServer> server;
    return server;
}

// Asked for an X server and none could start: every test of the run
// leaves as a test without its tool does.
class XServerRequired : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            TF_SKIP_WITHOUT_TOOL("Xvfb");
        }
    }
};

} // namespace

std::unique_ptr<QCoreApplication> tfMakeTestApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsSet("TF_TEST_XVFB")) {
        xServer() = std::make_unique<tf::testing::PrivateXServer>();
        if (xServer()->running()) {
            qputenv("DISPLAY", xServer()->display());
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
        ::testing::AddGlobalTestEnvironment(new XServerRequired);
    }
    return std::make_unique<QApplication>(argc, argv);
}
