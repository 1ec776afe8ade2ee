// The kit's tests drive real widgets, so this binary runs a QApplication.
#include <QApplication>

#include <memory>

std::unique_ptr<QCoreApplication> tfMakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}
