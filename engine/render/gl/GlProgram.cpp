/*
 * Compiles a vertex and a fragment shader, links them into a program and looks up uniforms on
 * demand. Build discards the previous program first, and a failed Build leaves none. Call Use
 * before Set, because glUniform calls act on the program in use.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

using namespace gl;

namespace {
GLuint Compile(const std::string& name, GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    // The header goes first because #version must open the source; null lengths mean both strings
    // are null-terminated.
    const char* parts[2] = {ShaderHeader(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::vector<char> logText(4096);
        glGetShaderInfoLog(s, static_cast<GLsizei>(logText.size()), nullptr, logText.data());
        Log::Error("OpenGL: shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + logText.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    Release();
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so one Build logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs the shader objects; while attached, they are only marked
    // for deletion.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::vector<char> logText(4096);
        glGetProgramInfoLog(program, static_cast<GLsizei>(logText.size()), nullptr, logText.data());
        Log::Error("OpenGL: shader " + name + " does not link: " + logText.data());
        Release();
        return false;
    }
    return true;
}

void GlProgram::Release() {
    if (program) glDeleteProgram(program);
    program = 0;
    // Locations belong to one linked program and mean nothing in the next.
    locations.clear();
}

GLint GlProgram::Location(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    // An unknown uniform gives -1, which is cached too; glUniform calls silently ignore it.
    const GLint loc = glGetUniformLocation(program, uniform);
    locations.emplace(uniform, loc);
    return loc;
}

}  // namespace engine
