#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

// A linked shader program with cached uniform locations. The version header for GL or GLES
// is prepended to both sources.
class GlProgram final {
public:
    GlProgram() = default;
    ~GlProgram() { Release(); }
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with a log line carrying the compiler's message.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Release();
    void Use() const { gl::glUseProgram(program); }
    bool valid() const { return program != 0; }

    GLint Location(const char* uniform);
    void Set(const char* u, int v) { gl::glUniform1i(Location(u), v); }
    void Set(const char* u, float v) { gl::glUniform1f(Location(u), v); }
    void Set(const char* u, const Vector2& v) { gl::glUniform2f(Location(u), v.x, v.y); }
    void Set(const char* u, const Vector3& v) { gl::glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, const Vector4& v) { gl::glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, const Color& c) { gl::glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
    void Set(const char* u, const Matrix4& m) { gl::glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint program = 0;
    std::unordered_map<const char*, GLint> locations;  // keyed by the literal's address
};

}  // namespace engine
