#pragma once

class SoundsObject;

namespace content {
// The game's sound table, synthesised once on first use (no sound files to ship or load).
SoundsObject& GameSounds();
}  // namespace content
