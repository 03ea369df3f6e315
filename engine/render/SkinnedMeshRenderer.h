#pragma once
// SkinnedMeshRenderer lives with the renderer base it shares everything with.
#include "engine/render/Renderer.h"
