// A level file built the way the level templates build it, with the shipped units.
#include "content/ArcherTemplates.h"
#include "content/BulletTemplates.h"
#include "content/LevelTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = JsonOf(data, size);
    if (!json) return 0;
    engine::LogCapture quiet;
    engine::Runtime::Reset();
    content::RegisterArcherTemplates();
    content::RegisterBulletTemplates();
    content::BuildLevel("level.json", *json);
    engine::Runtime::StepFrames(2);
    engine::Runtime::Reset();
    return 0;
}
