#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

// The grey fade of the dead (archers, horses): once per frame the previous colour is written back
// and moved towards grey by 2 x frame time. It stops within 0.002 of grey, since a lerp by a
// small fraction never lands on it exactly. Run it as a coroutine of the component that owns it.
engine::Coroutine FadeToGrey(engine::Handle<engine::Renderer> target);
