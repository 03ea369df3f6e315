// bullets.json: the table registered, a crew's projectile table filled and every type built.
#include "content/BulletTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "fuzz/FuzzSupport.h"
#include "game/battle/SelectedBullet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = JsonOf(data, size);
    if (!json) return 0;
    engine::LogCapture quiet;
    // Reset at both ends, so the objects one input built do not reach the next.
    engine::Runtime::Reset();
    content::RegisterBulletTemplates("bullets.json", *json);
    auto& table = engine::Runtime::CreateObject("Table").AddComponent<SelectedBullet>();
    content::FillSelectedBullet(table);
    // A type without an arrow is passed over, because the pointer is dereferenced to instantiate
    // it.
    for (const auto& bullet : table.bullets)
        for (const auto& type : bullet.bulletTypes)
            if (type.arrow) engine::Instantiate(*type.arrow);
    // Runs a frame with the built projectiles in place, beyond their construction.
    engine::Runtime::StepFrames(1);
    engine::Runtime::Reset();
    return 0;
}
