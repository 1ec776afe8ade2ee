#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QClipboard;

namespace tf::kit {

// The pasteboard the program copies to and pastes from. Type names are MIME
// formats; the program's own types ("com.corvane.tallyforge.tasks") are
// used as format names as they stand. The desktop's clipboard serves the
// program; a pasteboard in memory serves tests and the automation mode, so
// that nothing they copy leaves the process.
class AppPasteboard {
public:
    virtual ~AppPasteboard() = default;

    // The plain text on the pasteboard, if there is any.
    virtual std::optional<QString> text() const = 0;
    virtual QByteArray data(const QString& type) const = 0;
    virtual QStringList types() const = 0;
    bool has(const QString& type) const { return types().contains(type); }
    // Everything on the pasteboard as Qt holds it (pictures too), or null
    // when it is empty; good until the contents change.
    virtual const QMimeData* contents() const = 0;

    // Replaces the whole contents.
    virtual void write(std::unique_ptr<QMimeData> contents) = 0;
    void setText(const QString& text);
    virtual void clear() = 0;

    // Goes up by one with every change of the contents (on the desktop's
    // clipboard also those of other programs).
    int changeCount() const { return changes_; }

protected:
    void changed() { ++changes_; }

private:
    int changes_ = 0;
};

// Over QClipboard (the desktop's clipboard).
class ClipboardPasteboard : public AppPasteboard {
public:
    explicit ClipboardPasteboard(QClipboard* clipboard = nullptr);

    std::optional<QString> text() const override;
    QByteArray data(const QString& type) const override;
    QStringList types() const override;
    const QMimeData* contents() const override;
    void write(std::unique_ptr<QMimeData> contents) override;
    void clear() override;

private:
    QClipboard* clipboard_;
    // Ties the clipboard's change signal to this object's life.
    std::unique_ptr<QObject> watch_;
};

// Held in this process only.
class MemoryPasteboard : public AppPasteboard {
public:
    MemoryPasteboard();
    ~MemoryPasteboard() override;

    std::optional<QString> text() const override;
    QByteArray data(const QString& type) const override;
    QStringList types() const override;
    const QMimeData* contents() const override;
    void write(std::unique_ptr<QMimeData> contents) override;
    void clear() override;

private:
    std::unique_ptr<QMimeData> contents_;
};

} // namespace tf::kit
