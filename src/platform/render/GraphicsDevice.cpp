/*
 * Tracks whether a GL context is live and compiles shader programs for it. The window reports
 * contexts through ContextCreated() and ContextLost(), which both raise a generation number held
 * in the current engine context. Resources store that number when they make GL objects and later
 * ask Owns() whether their handles still count. CompileProgram() compiles two stages, links them
 * and logs failures.
 */
#include "platform/render/GraphicsDevice.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// Whether this context has a live GL context, and which one: GL objects made under an earlier
// generation are gone with it.
struct DeviceState {
    bool available = false;
    // Starts at 1, so a resource whose stored generation is still 0 does not match.
    uint32_t generation = 1;
};

DeviceState& Device() { return Context::Current().Get<DeviceState>(); }

// Meshes and textures may be let go of after their context is gone; they ask whether to free
// their GL objects, and the answer is no.
const DeviceState* FindDevice()
{
    // Neither the engine context nor its device state need exist, as during teardown; callers
    // treat null as no device.
    Context* context = Context::CurrentOrNull();
    return context ? context->Find<DeviceState>() : nullptr;
}

// Fetches the log of a program or a shader, chosen by `program`, as they need different GL calls.
std::string InfoLog(unsigned object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so the text below ends properly even when GL reports an empty
    // log.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0'))
        log.pop_back();
    // Inner line breaks become spaces to keep the report on one log line.
    for (char& c : log)
        if (c == '\n') c = ' ';
    return log;
}

// Returns 0 with `error` filled and the shader deleted on failure; otherwise the caller must
// delete the shader.
unsigned CompileStage(GLenum stage, const std::string& source, std::string& error)
{
    unsigned shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log must be read before the shader is deleted.
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

bool GraphicsDevice::Available()
{
    const DeviceState* device = FindDevice();
    return device && device->available;
}
uint32_t GraphicsDevice::Generation() { return Device().generation; }
// The generation alone is not enough: after a loss, a number taken since then would match although
// no context is live.
bool GraphicsDevice::Owns(uint32_t made)
{
    const DeviceState* device = FindDevice();
    return device && device->available && made == device->generation;
}

// Raising the number on both events retires old handles. From 1, created gives 2, lost 3 and
// created again 4, so a texture made at 2 is no longer owned.
void GraphicsDevice::ContextCreated()
{
    Device().available = true;
    ++Device().generation;
}

void GraphicsDevice::ContextLost()
{
    Device().available = false;
    ++Device().generation;
}

// Returns a program the caller must delete, or 0. The failure paths free what was made so far.
unsigned GraphicsDevice::CompileProgram(
    std::string_view name, const std::string& vertexSource, const std::string& fragmentSource)
{
    if (!Device().available) return 0;
    std::string error;
    unsigned vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) {
        Log::Error("render: shader '{}' vertex stage does not compile: {}", name, error);
        return 0;
    }
    unsigned fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        // The vertex stage has already compiled and would leak here.
        glDeleteShader(vertex);
        Log::Error("render: shader '{}' fragment stage does not compile: {}", name, error);
        return 0;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // The mesh layout fixes the attribute slots for every program.
    glBindAttribLocation(program, 0, "a_Position");
    glBindAttribLocation(program, 1, "a_Normal");
    glBindAttribLocation(program, 2, "a_UV");
    glBindAttribLocation(program, 3, "a_Color");
    // Attribute slots take effect at linking, so they must be bound before this call.
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them and frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("render: shader '{}' does not link: {}", name, InfoLog(program, true));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine
