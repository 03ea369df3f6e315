#pragma once
#include "engine/core/Component.h"

// Marks a heavy building part: falling on an enemy archer, it kills.
class MassiveObject final : public engine::Component {};
