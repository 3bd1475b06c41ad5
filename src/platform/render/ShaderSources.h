#pragma once

#include <string>

namespace engine {

/// The GLSL ES 3.00 text of the engine's programs. Each is compiled with a few #defines in
/// front (MODEL, TRANSPARENT, SPECULARHIGHLIGHTS_OFF, VERTEX_LIT) to make the named shaders.
class ShaderSources {
public:
    static const char* LitVertex();
    /// Lighting models: 0 Standard (metallic), 1 Standard (Specular setup), 2 Lambert with spot
    /// lights and soft shadows, 3 Lambert with the sun only and hard shadows, 4 unlit.
    static const char* LitFragment();
    /// The sky's uniforms and the functions both its stages use; it goes before either.
    static const char* SkyCommon();
    static const char* SkyVertex();
    static const char* SkyFragment();
    static const char* ShadowVertex();
    static const char* ShadowFragment();
    /// "#version 300 es" and the defines. `vertexLit`: the lighting is worked out per vertex
    /// (sun and spot lights, Lambert only, fog), for the cheap quality levels; for the sky (model
    /// 5), the dome's corners carry the gradient and the clouds. For the sky,
    /// `specularHighlightsOff` stands for SKY_NIGHT: the program that also draws the moon and
    /// the stars.
    static std::string Header(int model, bool transparent, bool specularHighlightsOff, bool vertexLit = false);
};

} // namespace engine
