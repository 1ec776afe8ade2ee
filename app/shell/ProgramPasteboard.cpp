/*
 * Keeps one pasteboard in a function-local slot: shared() fills an empty slot with the clipboard
 * one, while useMemory() replaces whatever is there, ending references handed out before.
 */
#include "app/shell/ProgramPasteboard.h"

#include "kit/desktop/AppPasteboard.h"

#include <memory>

namespace tf::app::ProgramPasteboard {

namespace {

std::unique_ptr<kit::AppPasteboard>& current()
{
    static std::unique_ptr<kit::AppPasteboard> pasteboard;
    return pasteboard;
}

} // namespace

kit::AppPasteboard& shared()
{
    if (!current()) {
        current() = std::make_unique<kit::ClipboardPasteboard>();
    }
    return *current();
}

void useMemory()
{
    current() = std::make_unique<kit::MemoryPasteboard>();
}

} // namespace tf::app::ProgramPasteboard
