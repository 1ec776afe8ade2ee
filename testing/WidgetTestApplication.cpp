// Linked into test binaries whose tests drive widgets: their main makes a
// QApplication instead of a QGuiApplication.
#include <QApplication>

#include <memory>

std::unique_ptr<QCoreApplication> tfMakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}
