// Rich text of the labels: tags, colours and inline sprites.
#include "engine/render/TextLabel.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParseRichText(TextOf(data, size), engine::Color{1, 1, 1, 1});
    return 0;
}
