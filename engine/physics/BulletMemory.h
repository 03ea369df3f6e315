#pragma once

namespace engine {

// Bullet takes and gives back small blocks all through a battle: contact pairs and their child
// algorithms, broadphase nodes, scratch arrays made on the stack of its own functions. Installed
// before Bullet makes anything, this hands those blocks out again from lists kept by size, so once
// a battle has warmed up Bullet no longer takes from the heap.
void KeepBulletMemory();

}  // namespace engine
