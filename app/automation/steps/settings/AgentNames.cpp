#include "app/automation/steps/settings/AgentNames.h"

#include <array>
#include <utility>

namespace tf::app::AgentNames {

namespace {

// Word, name. Only these exact words map: "Claude" is no word here and
// stays as it is.
constexpr std::array<std::pair<const char*, const char*>, 2> names = {{
    {"claude", "Claude"},
    {"chatgpt", "ChatGPT"},
}};

} // namespace

QString nameFor(const QString& word)
{
    for (const auto& [key, name] : names) {
        if (word == QLatin1String(key)) {
            return QString::fromLatin1(name);
        }
    }
    return word;
}

} // namespace tf::app::AgentNames
