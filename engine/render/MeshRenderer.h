#pragma once
// MeshRenderer lives with the renderer base it shares everything with.
#include "engine/render/Renderer.h"
