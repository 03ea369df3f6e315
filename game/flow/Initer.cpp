#include "game/flow/Initer.h"

void Initer::Start() {
    // The length is read on every step: a start call may add entries.
    for (size_t i = 0; i < startables.size(); ++i)
        if (InitObject* o = startables[i].get()) o->StartObject();
}
