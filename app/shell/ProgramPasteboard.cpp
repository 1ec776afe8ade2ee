#include "app/shell/ProgramPasteboard.h"

#include "kit/desktop/AppPasteboard.h"

#include <memory>

namespace tf::app {

kit::AppPasteboard& appPasteboard()
{
    static const std::unique_ptr<kit::AppPasteboard> pasteboard = []() -> std::unique_ptr<kit::AppPasteboard> {
        if (qEnvironmentVariableIsSet("TF_SNAPSHOT")) {
            return std::make_unique<kit::MemoryPasteboard>();
        }
        return std::make_unique<kit::ClipboardPasteboard>();
    }();
    return *pasteboard;
}

} // namespace tf::app
