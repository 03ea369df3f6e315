#pragma once

namespace content {
// The persistent services object of the game scene, with the social SDK's starter (made with every
// load; later copies remove themselves). Keys come from the environment, never from the code.
void BuildServices();
}  // namespace content
