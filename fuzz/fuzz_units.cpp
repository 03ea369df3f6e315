// units.json: the table registered and every unit built.
#include "content/ArcherTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = JsonOf(data, size);
    if (!json) return 0;
    engine::LogCapture quiet;
    engine::Runtime::Reset();
    content::RegisterArcherTemplates("units.json", *json);
    // Goes by the registered names, so the units an input adds are built without being listed
    // here.
    for (const std::string& name : engine::Templates::Names()) engine::Instantiate(*engine::Templates::Find(name));
    // Gives the new units one frame of running before the reset.
    engine::Runtime::StepFrames(1);
    engine::Runtime::Reset();
    return 0;
}
