/*
 * Draws the interface over the current framebuffer with OpenGL ES style shaders. DrawOverlay lays
 * out the frame, turns it into a draw list, uploads that list and issues one draw call per
 * command, setting the scissor box, mask and texture for each. The program and buffers are made on
 * the first draw that has something to show and live until Release. These calls need the GL
 * context to be current. Positions and clips are in Screen pixels, while the width and height
 * passed in are those of the framebuffer.
 */
#include "platform/ui/UiRenderer.h"

#include <cstddef>
#include <string>

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiMeshBuilder.h"

namespace engine {

namespace {

// Maps pixels to the -1..1 range of GL: 960 on a screen 1920 wide gives 0. Both have their origin
// at the bottom left, so y is not flipped. The version directive must be the first line of the
// source, hence no line break after the opening bracket.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aMaskUv;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vMaskUv;
void main()
{
    vUv = aUv;
    vColor = aColor;
    vMaskUv = aMaskUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scissor is only an upright box, so a rotated mask also needs the test that discards pixels
// outside 0..1. Inside it, the alpha of the mask's shape scales the pixel's alpha, which gives
// soft edges. Masks further up act through the scissor box.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform sampler2D uMask;
uniform vec4 uMaskRect;
uniform int uMasked;
uniform int uOpaque;
in vec2 vUv;
in vec4 vColor;
in vec2 vMaskUv;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(uTexture, vUv);
    if (uOpaque != 0) texel.a = 1.0;
    vec4 color = vColor * texel;
    if (uMasked != 0) {
        if (any(lessThan(vMaskUv, vec2(0.0))) || any(greaterThan(vMaskUv, vec2(1.0)))) discard;
        color.a *= texture(uMask, mix(uMaskRect.xy, uMaskRect.zw, vMaskUv)).a;
    }
    fragColor = color;
}
)";

// Returns 0 on failure, with the driver's message in error and the shader object already deleted.
unsigned Compile(GLenum kind, const char* source, std::string& error)
{
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Deletes no GL objects; Release does that and has to be called while the context is current.
UiRenderer::~UiRenderer() = default;

bool UiRenderer::EnsureProgram()
{
    if (program) return true;
    // A failed build is remembered, so the error is logged once instead of on every frame.
    if (failed) return false;
    std::string error;
    unsigned vertex = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    // Skipped when the vertex shader failed, which keeps that first error message for the log.
    unsigned fragment = vertex ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The linked program no longer needs the shader objects. While they are attached, GL only
    // marks them and frees them along with the program.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    if (!program) {
        failed = true;
        Log::Error("ui: the interface shader did not build; the interface is not drawn: {}", error);
        return false;
    }
    // Locations belong to this linked program, so they are fetched again whenever it is rebuilt.
    screenLocation = glGetUniformLocation(program, "uScreen");
    textureLocation = glGetUniformLocation(program, "uTexture");
    maskLocation = glGetUniformLocation(program, "uMask");
    maskRectLocation = glGetUniformLocation(program, "uMaskRect");
    maskedLocation = glGetUniformLocation(program, "uMasked");
    opaqueLocation = glGetUniformLocation(program, "uOpaque");

    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The vertex array records this binding, so it must be bound first. The attribute pointers
    // below likewise capture the array buffer bound at the time of the call.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    using Vertex = UiDrawList::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(
        0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(
        2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, maskUv)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::DrawOverlay(int width, int height)
{
    frame.Build();
    UiMeshBuilder(drawList).Build(frame);
    if (drawList.indices.empty() || width <= 0 || height <= 0 || !EnsureProgram()) return;

    // These switches are put back at the end. The viewport, blend function and scissor box are
    // not, so later drawing has to set its own.
    GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              scissor = glIsEnabled(GL_SCISSOR_TEST), stencil = glIsEnabled(GL_STENCIL_TEST);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target collects coverage: alpha 0.5 over an empty
    // target stores 0.5, where the colour factors would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);

    // Asked for after the mesh is built, because building can add pictures to the atlas or start
    // it over.
    unsigned atlas = UiAtlas::Main().GlTexture();
    glUseProgram(program);
    // The screen size and not the framebuffer's, since the vertices are in Screen pixels; the
    // viewport does the stretching.
    glUniform2f(screenLocation, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    glUniform1i(textureLocation, 0);
    glUniform1i(maskLocation, 1);
    glActiveTexture(GL_TEXTURE1);
    // Mask shapes come from the atlas, so unit 1 stays the same for the whole list while unit 0
    // changes with the command.
    glBindTexture(GL_TEXTURE_2D, atlas);

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Allocates new storage on every draw, so a growing list needs no separate size check.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawList.vertices.size() * sizeof(UiDrawList::Vertex)),
        drawList.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawList.indices.size() * sizeof(uint32_t)),
        drawList.indices.data(), GL_STREAM_DRAW);

    // Clips are in the pixels of the render resolution; the framebuffer may be larger.
    float toFramebufferX = static_cast<float>(width) / static_cast<float>(std::max(Screen::width(), 1));
    // The lower limit of 1 avoids dividing by zero when the screen has no size.
    float toFramebufferY = static_cast<float>(height) / static_cast<float>(std::max(Screen::height(), 1));
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawList::Command& command : drawList.commands) {
        const UiDrawList::Clip& clip = drawList.clips[static_cast<size_t>(command.clip)];
        // Low edges round down and high edges round up, so partly covered pixels are kept. At a
        // scale of 1.5, x 11 with width 10 spans 16.5 to 31.5 and becomes 16 to 32.
        auto x = static_cast<GLint>(std::floor(clip.scissor.x * toFramebufferX));
        auto y = static_cast<GLint>(std::floor(clip.scissor.y * toFramebufferY));
        auto right = static_cast<GLint>(std::ceil((clip.scissor.x + clip.scissor.width) * toFramebufferX));
        auto top = static_cast<GLint>(std::ceil((clip.scissor.y + clip.scissor.height) * toFramebufferY));
        // GL rejects a negative width or height, so an empty clip is passed as zero.
        glScissor(x, y, std::max(0, right - x), std::max(0, top - y));
        glUniform1i(maskedLocation, clip.masked ? 1 : 0);
        glUniform4f(maskRectLocation, clip.maskUvRect.x, clip.maskUvRect.y, clip.maskUvRect.z, clip.maskUvRect.w);
        glUniform1i(opaqueLocation, command.opaqueTexture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, command.texture ? command.texture : atlas);
        // The last argument is an offset in bytes into the bound index buffer: firstIndex 6
        // becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(command.firstIndex) * sizeof(uint32_t)));
    }

    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Leaves unit 0 active, with both units used here unbound.
    glActiveTexture(GL_TEXTURE0);
    auto restore = [](GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); };
    restore(GL_BLEND, blend);
    restore(GL_DEPTH_TEST, depth);
    restore(GL_CULL_FACE, cull);
    restore(GL_SCISSOR_TEST, scissor);
    restore(GL_STENCIL_TEST, stencil);
}

void UiRenderer::Release()
{
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (program) glDeleteProgram(program);
    // Zeroed names make a second Release harmless to these objects and let EnsureProgram build
    // them again on the next draw.
    vertexArray = vertexBuffer = indexBuffer = program = 0;
    UiAtlas::Main().ReleaseGl(true);
}

} // namespace engine
