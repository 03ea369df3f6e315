/*
 * Ties the lifeline to the object's lifetime, so handles never read a destroyed target.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() : life(std::make_shared<Lifeline>()) { life->target = this; }
Object::~Object() { life->target = nullptr; }

}  // namespace engine
