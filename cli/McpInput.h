#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace tf::cli {

// Standard input as lines, read as it comes without ever blocking the
// event loop. A line longer than the cap is dropped whole (up to its line
// break) and reported once.
class McpInput : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype lineCap = 16 * 1024 * 1024;

    explicit McpInput(int fd = 0, QObject* parent = nullptr);
    ~McpInput() override;

signals:
    void line(const QByteArray& bytes);
    void overlong();
    // End of input (or a read error): no more lines come.
    void finished();

private:
    void readSome();
    void take(const char* data, qsizetype size);

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray pending_;
    bool dropping_ = false;
    bool done_ = false;
};

} // namespace tf::cli
