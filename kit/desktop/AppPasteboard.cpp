/*
 * Implements one pasteboard over QClipboard and one over a QMimeData held in memory. Both read
 * text through the same helper, and setText goes through the virtual write, so it replaces other
 * formats too. They differ in counting: the memory one calls changed() itself, while the clipboard
 * one counts when QClipboard signals.
 */
#include "kit/desktop/AppPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tf::kit {

namespace {

std::optional<QString> textOf(const QMimeData* contents)
{
    // Missing contents and contents without text give the same answer, so callers need no null
    // check.
    if (!contents || !contents->hasText()) {
        return std::nullopt;
    }
    return contents->text();
}

} // namespace

void AppPasteboard::setText(const QString& text)
{
    auto contents = std::make_unique<QMimeData>();
    contents->setText(text);
    write(std::move(contents));
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard* clipboard)
    : clipboard_(clipboard ? clipboard : QGuiApplication::clipboard()), watch_(std::make_unique<QObject>())
{
    // The lambda captures this, so watch_ is the context object: destroying it with the pasteboard
    // drops the connection.
    QObject::connect(clipboard_, &QClipboard::dataChanged, watch_.get(), [this] { changed(); });
}

std::optional<QString> ClipboardPasteboard::text() const
{
    return textOf(clipboard_->mimeData());
}

QByteArray ClipboardPasteboard::data(const QString& type) const
{
    const QMimeData* contents = clipboard_->mimeData();
    return contents ? contents->data(type) : QByteArray();
}

QStringList ClipboardPasteboard::types() const
{
    const QMimeData* contents = clipboard_->mimeData();
    return contents ? contents->formats() : QStringList();
}

const QMimeData* ClipboardPasteboard::contents() const
{
    return clipboard_->mimeData();
}

void ClipboardPasteboard::write(std::unique_ptr<QMimeData> contents)
{
    // QClipboard takes ownership, hence release(). No changed() here, as dataChanged would make
    // the write count twice.
    clipboard_->setMimeData(contents.release());
}

void ClipboardPasteboard::clear()
{
    clipboard_->clear();
}

MemoryPasteboard::MemoryPasteboard() = default;

MemoryPasteboard::~MemoryPasteboard() = default;

std::optional<QString> MemoryPasteboard::text() const
{
    return textOf(contents_.get());
}

QByteArray MemoryPasteboard::data(const QString& type) const
{
    return contents_ ? contents_->data(type) : QByteArray();
}

QStringList MemoryPasteboard::types() const
{
    return contents_ ? contents_->formats() : QStringList();
}

const QMimeData* MemoryPasteboard::contents() const
{
    return contents_.get();
}

void MemoryPasteboard::write(std::unique_ptr<QMimeData> contents)
{
    // Frees the previous contents, so pointers handed out by contents() end here.
    contents_ = std::move(contents);
    changed();
}

void MemoryPasteboard::clear()
{
    // Clearing counts as a change even when nothing was held.
    contents_.reset();
    changed();
}

} // namespace tf::kit
