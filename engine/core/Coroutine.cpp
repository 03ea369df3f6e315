/*
 * Routes coroutine frame memory through SmallBlocks, so both operators must stay paired on the
 * same pool.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/SmallBlocks.h"

namespace engine {

void* Coroutine::promise_type::operator new(std::size_t size) { return SmallBlocks::Take(size); }

void Coroutine::promise_type::operator delete(void* frame, std::size_t) noexcept { SmallBlocks::Give(frame); }

}  // namespace engine
