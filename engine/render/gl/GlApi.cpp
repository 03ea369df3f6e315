/*
 * Defines the function pointers listed in the header, fills them by name through the caller's
 * lookup function, and keeps the flag that selects the shader header.
 */
#include "engine/render/gl/GlApi.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::gl {

#define VOLLEY_GL_DEFINE(type, name) type name = nullptr;
VOLLEY_GL_FUNCTIONS(VOLLEY_GL_DEFINE)
#undef VOLLEY_GL_DEFINE

namespace {
bool es = false;
}

bool Load(void* (*getProc)(const char*)) {
// Stops at the first missing entry; pointers loaded before it stay set, and those after it keep
// their old value.
#define VOLLEY_GL_LOAD(type, name)                                      \
    name = reinterpret_cast<type>(getProc(#name));                      \
    if (!name) {                                                        \
        Log::Error(std::string("OpenGL: the context has no ") + #name); \
        return false;                                                   \
    }
    VOLLEY_GL_FUNCTIONS(VOLLEY_GL_LOAD)
#undef VOLLEY_GL_LOAD
    return true;
}

bool isES() {
    return es;
}
void SetES(bool value) {
    es = value;
}

const char* ShaderHeader() {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                "sampler2DShadow;\n"
              : "#version 330 core\n";
}

}  // namespace engine::gl
