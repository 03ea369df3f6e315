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
// Forgets what lives for a program run (scene, loaded data, prefs, the key draw, the language),
// so the next start is a fresh start of `volley`: for tests and benches that play several.
void ForgetProgramRun();
constexpr int loadingScene = 0;
}  // namespace content
