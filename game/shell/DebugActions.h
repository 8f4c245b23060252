#pragma once
// The developer actions the game scene registers on its debug panel (its F1 buttons, and the
// command line's `--action NAME`). Listed here so that they are known before the game runs: a
// command line naming another one is refused when it is read.
#include <string_view>

namespace debug_actions {

inline constexpr std::string_view GiveMoney = "GiveMoney";  // +50,000 gold and engine parts

// Every action of the game scene, in the order the panel shows them.
inline constexpr std::string_view All[] = {GiveMoney};

}  // namespace debug_actions
