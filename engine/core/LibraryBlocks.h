#pragma once
#include <cstddef>

namespace engine {

// Kept blocks for the C libraries the game links. Bullet takes and gives back small blocks all
// through a battle (contact pairs, broadphase nodes, scratch arrays on its own stack), SQLite on
// every write; handed their memory from here, once warm they no longer touch the heap. Unlike
// SmallBlocks these are given back without their size, possibly on another thread, and run up to
// a megabyte. The lists start stocked for a busy battle (about 4.5 MB, made once).
namespace LibraryBlocks {
void* Take(std::size_t size);
void Give(void* block) noexcept;
std::size_t SizeOf(const void* block) noexcept;  // what Take handed out, at least the size asked
std::size_t RoundUp(std::size_t size) noexcept;   // the size Take would hand out for this
}  // namespace LibraryBlocks

}  // namespace engine
