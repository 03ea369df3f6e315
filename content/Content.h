#pragma once
#include <string>
#include <vector>

// Registers every object template made from assets/ and the two scenes:
// 0 "Loading" (brings in the game scene) and 1 "Game".
namespace content {
void RegisterAll();
void EnsureGameAssets();  // the templates and the configuration; once
// Reads and builds every shipped asset; one line per problem found, empty when all is sound.
std::vector<std::string> CheckAssets();
constexpr int loadingScene = 0;
}  // namespace content
