#pragma once

namespace content {
// The meta features of the game scene: languages, daily missions, the rate-us prompt and the
// connectivity check. Made right after the game manager.
void BuildMetaObjects();
// The key balloon; registered before the game data, which names it.
void RegisterMetaTemplates();
}  // namespace content
