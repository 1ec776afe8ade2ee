#pragma once

namespace tf {

// The smart lists that gather to-dos across the user's lists, in
// declaration order. The store names this type `Store::SmartList`.
enum class SmartList { Assigned, Starred, Today, Tomorrow, Agents, All, Completed };

} // namespace tf
