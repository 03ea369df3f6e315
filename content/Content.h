#pragma once

// Registers every object template made from assets/ and the two scenes:
// 0 "Loading" (brings in the game scene) and 1 "Game".
namespace content {
void RegisterAll();
constexpr int loadingScene = 0;
}  // namespace content
