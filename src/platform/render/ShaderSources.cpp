/*
 * Supplies the GLSL ES 3.00 text of the lit, sky and shadow programs, with a header of defines
 * that switches their branches. A stage is the header followed by its body; both sky stages need
 * SkyCommon in between, because they call its functions and read uniforms declared there. The two
 * stages of a program must get the same header: VERTEX_LIT adds outputs to the vertex stage that
 * the fragment stage reads under the same define. The bodies have no #version line, so none
 * compiles without the header. MODEL carries the number of a Shader::Model, from 0 for Standard to
 * 5 for Sky.
 */
#include "platform/render/ShaderSources.h"

#include <fmt/format.h>

namespace engine {

// Takes each vertex to world space with its instance's matrix, which fills attribute locations 4
// to 7, one for each column. The cofactor matrix keeps normals upright under uneven scale: for a
// scale of (2, 1, 1) it is diag(1, 2, 2), so the normal (1, 1, 0) turns to (1, 2, 0) before it is
// normalised. For a mirror of (-1, 1, 1) it is diag(1, -1, -1), which would flip the normal (0, 1,
// 0); the sign of the determinant, here -1, flips it back.
const char* ShaderSources::LitVertex()
{
    // Under VERTEX_LIT the corners carry the sun, the spot lights from index 1 on and the fog; the
    // sun reaches v_Light without a shadow lookup. A spot light of range 20 at distance 10 has a
    // falloff of 1 - 100 / 400 = 0.75, squared to 0.5625, and reaches 0 at its range. The cone's
    // outer cosine must be below the inner one, since smoothstep is undefined when its edges meet
    // or cross. With fog from 100 to 300, a corner 200 away is half visible; the 1e-3 floor guards
    // the division when start and end are equal.
    return R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model; // per instance
uniform mat4 u_ViewProj;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
#ifdef VERTEX_LIT
uniform vec3 u_CameraPos;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform vec3 u_Fog;
uniform mediump int u_SpotCount; // the precision the pixel stage gives it
uniform vec4 u_SpotPosition[4];
uniform vec4 u_SpotDirection[4];
uniform vec4 u_SpotColor[4];
out vec3 v_Light; // sun and spot lights falling on the surface, without the ambient
out float v_Visible; // 1 clear of fog, 0 wholly in it
#endif
void main()
{
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    // The inverse transpose up to scale is the cofactor matrix: three cross products instead of
    // an inverse for every vertex. A mirroring model (negative determinant) turns it round.
    mat3 m = mat3(a_Model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    v_Normal = normalize(cofactor * a_Normal) * sign(dot(m[0], cofactor[0]));
    v_UV = a_UV;
    v_Color = a_Color;
#ifdef VERTEX_LIT
    // Lambert at the corners, shaded across the face: the pixels only look the result up.
    // Back faces are culled, so the normal needs no turning.
    vec3 n = v_Normal;
    vec3 light = vec3(0.0);
#if MODEL != 4
    light = u_SunColor * max(dot(n, u_SunDirection), 0.0);
#endif
#if MODEL != 3 && MODEL != 4
    // The nearest spot light is left to the pixel stage.
    for (int i = 1; i < 4; ++i) {
        if (i >= u_SpotCount) break;
        vec3 toLight = u_SpotPosition[i].xyz - v_World;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float range = u_SpotPosition[i].w;
        float falloff = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        float cone = smoothstep(u_SpotDirection[i].w, u_SpotColor[i].w, dot(-l, u_SpotDirection[i].xyz));
        light += u_SpotColor[i].rgb * (falloff * falloff * cone * max(dot(n, l), 0.0));
    }
#endif
    v_Light = light;
    float d = distance(v_World, u_CameraPos);
    v_Visible = u_Fog.z > 0.5 ? clamp((u_Fog.y - d) / max(u_Fog.y - u_Fog.x, 1e-3), 0.0, 1.0) : 1.0;
#endif
    gl_Position = u_ViewProj * world;
}
)";
}

// Has three paths: MODEL 4 shows the albedo unlit, VERTEX_LIT adds only the spot light at index 0
// to the interpolated v_Light, and the full path lights each pixel. Fog then covers all three. A
// detail texel of 0.5 leaves the albedo as it was, because the map is doubled. In MODEL 0 a
// metallic of 0 keeps 96% of the albedo as diffuse light with a specular of 0.04; a metallic of 1
// leaves no diffuse and makes the albedo the specular colour. Changes to the occlusion or specular
// set-up must be made in both lit paths, which each hold a copy.
const char* ShaderSources::LitFragment()
{
    // SunShadow returns 1 for fully lit, also for points outside the map. With a shadow distance
    // of 100 the shadow is whole up to 85 and gone at 100; at 92.5, a blocked point with strength
    // 0.8 gets mix(1.0, 0.2, 0.5) = 0.6. In Light the diffuse term is not divided by pi, so the
    // highlight is multiplied by kPi to stay on the same scale. SPECULARHIGHLIGHTS_OFF removes the
    // highlight's work altogether, while _SpecularHighlights at 0 only multiplies it away.
    // Roughness picks the reflection's blur: 0.5 reads mip level 3 of the cube.
    return R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;

uniform sampler2D _MainTex;
uniform sampler2D _DetailAlbedoMap;
uniform sampler2D _OcclusionMap;
uniform samplerCube u_ReflectionCube;
uniform sampler2DShadow u_ShadowMap;
uniform vec4 _Color;
uniform vec4 _SpecColor;
uniform vec4 _EmisColor;
uniform vec4 _EmissionColor;
uniform vec4 _MainTex_ST;
uniform vec4 _DetailAlbedoMap_ST;
uniform float _Glossiness;
uniform float _GlossMapScale;
uniform float _Metallic;
uniform float _OcclusionStrength;
uniform float _SpecularHighlights;
uniform vec2 u_MapFlags; // x: a detail map is set, y: an occlusion map is set

uniform vec3 u_CameraPos;
uniform vec3 u_SunDirection; // towards the sun
uniform vec3 u_SunColor; // colour times intensity; black without a sun
uniform vec3 u_Ambient;
uniform vec2 u_Reflection; // x: intensity, y: a cube map is bound
uniform vec4 u_FogColor;
uniform vec3 u_Fog; // start, end, on
uniform mat4 u_ShadowMatrix;
uniform vec4 u_Shadow; // strength (0: none), texel size, soft, distance
uniform vec2 u_ShadowBias; // depth bias in map units, normal offset in metres
uniform int u_SpotCount;
uniform vec4 u_SpotPosition[4]; // xyz, range
uniform vec4 u_SpotDirection[4]; // xyz, cosine of the outer half angle
uniform vec4 u_SpotColor[4]; // colour times intensity, cosine of the inner half angle
#ifdef VERTEX_LIT
in vec3 v_Light;
in float v_Visible;
#endif

const float kPi = 3.14159265;

float SunShadow(vec3 world, vec3 normal)
{
    if (u_Shadow.x <= 0.0) return 1.0;
    // Past the shadow distance the fade below gives exactly 1: no need to look the map up.
    float away = distance(world, u_CameraPos);
    if (away >= u_Shadow.w) return 1.0;
    vec4 projected = u_ShadowMatrix * vec4(world + normal * u_ShadowBias.y, 1.0);
    vec3 coord = projected.xyz / projected.w;
    if (coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0) return 1.0;
    coord.z -= u_ShadowBias.x;
    float lit = 0.0;
#if MODEL == 3
    lit = texture(u_ShadowMap, coord);
#else
    if (u_Shadow.z > 0.5) {
        // 3 x 3 taps of the hardware's 2 x 2 comparison filter: a soft edge about 4 texels wide
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(u_ShadowMap, vec3(coord.xy + vec2(float(x), float(y)) * u_Shadow.y * 1.5, coord.z));
        lit /= 9.0;
    } else {
        lit = texture(u_ShadowMap, coord);
    }
#endif
    float fade = clamp((away - u_Shadow.w * 0.85) / (u_Shadow.w * 0.15), 0.0, 1.0);
    return mix(1.0, mix(1.0, lit, u_Shadow.x), 1.0 - fade);
}

vec3 Light(vec3 diffuse, vec3 specular, float roughness, vec3 n, vec3 v, vec3 l, vec3 radiance)
{
    float nl = max(dot(n, l), 0.0);
    vec3 color = diffuse * nl;
#if MODEL <= 1 && !defined(SPECULARHIGHLIGHTS_OFF)
    // GGX distribution with Schlick's visibility and Fresnel (Karis, "Real Shading in UE4", 2013)
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float nv = max(dot(n, v), 1e-4);
    float a = max(roughness * roughness, 0.002);
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float distribution = a2 / (kPi * d * d);
    float k = a * 0.5;
    float visibility = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
    vec3 fresnel = specular + (1.0 - specular) * pow(1.0 - max(dot(l, h), 0.0), 5.0);
    color += distribution * visibility * fresnel * nl * kPi * max(_SpecularHighlights, 0.0);
#endif
    return color * radiance;
}

void main()
{
    vec4 texel = texture(_MainTex, v_UV * _MainTex_ST.xy + _MainTex_ST.zw);
    vec4 base = texel * _Color * v_Color;
    vec3 albedo = base.rgb;
    if (u_MapFlags.x > 0.5)
        albedo *= texture(_DetailAlbedoMap, v_UV * _DetailAlbedoMap_ST.xy + _DetailAlbedoMap_ST.zw).rgb * 2.0;
    vec3 color;
#if MODEL == 4
    color = albedo;
#elif defined(VERTEX_LIT)
    // Without an occlusion map the main texture's brightness stands in for it, so darker
    // texels read as crevices.
    float occlusionSample = u_MapFlags.y > 0.5 ? texture(_OcclusionMap, v_UV * _MainTex_ST.xy + _MainTex_ST.zw).g
                                               : dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    float occlusion = mix(1.0, occlusionSample, clamp(_OcclusionStrength, 0.0, 1.0));
#if MODEL == 0
    float reflectivity = mix(0.04, 1.0, _Metallic);
    vec3 specular = mix(vec3(0.04), albedo, _Metallic);
#elif MODEL == 1
    vec3 specular = _SpecColor.rgb;
    float reflectivity = max(specular.r, max(specular.g, specular.b));
#else
    vec3 specular = vec3(0.0);
    float reflectivity = 0.0;
#endif
    vec3 light = v_Light;
#if MODEL != 3
    if (u_SpotCount > 0) {
        // The nearest spot light (at night the truck's own headlights) per pixel, Lambert only:
        // lit at the corners its pool would vanish on a big face of ground.
        vec3 toLight = u_SpotPosition[0].xyz - v_World;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float range = u_SpotPosition[0].w;
        float falloff = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        float cone = smoothstep(u_SpotDirection[0].w, u_SpotColor[0].w, dot(-l, u_SpotDirection[0].xyz));
        light += u_SpotColor[0].rgb * (falloff * falloff * cone * max(dot(normalize(v_Normal), l), 0.0));
    }
#endif
    // No highlights and no reflection map: the surroundings a shiny surface would mirror are
    // taken as the ambient colour, so metal keeps its weight.
    color = albedo * (1.0 - reflectivity) * (light + u_Ambient * occlusion)
        + u_Ambient * specular * u_Reflection.x * occlusion;
    color += albedo * _EmisColor.rgb + _EmissionColor.rgb;
#else
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_CameraPos - v_World);
    // Without an occlusion map the main texture's brightness stands in for it, so darker
    // texels read as crevices.
    float occlusionSample = u_MapFlags.y > 0.5 ? texture(_OcclusionMap, v_UV * _MainTex_ST.xy + _MainTex_ST.zw).g
                                               : dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    float occlusion = mix(1.0, occlusionSample, clamp(_OcclusionStrength, 0.0, 1.0));
#if MODEL == 0
    vec3 specular = mix(vec3(0.04), albedo, _Metallic);
    float reflectivity = mix(0.04, 1.0, _Metallic);
    vec3 diffuse = albedo * (1.0 - reflectivity);
#elif MODEL == 1
    vec3 specular = _SpecColor.rgb;
    float reflectivity = max(specular.r, max(specular.g, specular.b));
    vec3 diffuse = albedo * (1.0 - reflectivity);
#else
    vec3 specular = vec3(0.0);
    float reflectivity = 0.0;
    vec3 diffuse = albedo;
#endif
    float smoothness = clamp(_Glossiness * _GlossMapScale, 0.0, 1.0);
    float roughness = 1.0 - smoothness;
    float shadow = SunShadow(v_World, n);
    color = Light(diffuse, specular, roughness, n, v, u_SunDirection, u_SunColor * shadow);
#if MODEL != 3
    for (int i = 0; i < 4; ++i) {
        if (i >= u_SpotCount) break;
        vec3 toLight = u_SpotPosition[i].xyz - v_World;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float range = u_SpotPosition[i].w;
        float falloff = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        float cone = smoothstep(u_SpotDirection[i].w, u_SpotColor[i].w, dot(-l, u_SpotDirection[i].xyz));
        color += Light(diffuse, specular, roughness, n, v, l, u_SpotColor[i].rgb * falloff * falloff * cone);
    }
#endif
    color += u_Ambient * diffuse * occlusion;
#if MODEL <= 1
    vec3 r = reflect(-v, n);
    vec3 environment = u_Reflection.y > 0.5 ? textureLod(u_ReflectionCube, r, roughness * 6.0).rgb : u_Ambient;
    float nv = max(dot(n, v), 0.0);
    float grazing = clamp(smoothness + reflectivity, 0.0, 1.0);
    vec3 fresnel = mix(specular, vec3(grazing), pow(1.0 - nv, 4.0));
    color += environment * u_Reflection.x * occlusion * fresnel / (roughness * roughness + 1.0);
#endif
    // The cab interior follows the light outside through _EmisColor.
    color += albedo * _EmisColor.rgb + _EmissionColor.rgb;
#endif
#ifdef VERTEX_LIT
    color = mix(u_FogColor.rgb, color, v_Visible);
#else
    if (u_Fog.z > 0.5) {
        float d = distance(v_World, u_CameraPos);
        float visible = clamp((u_Fog.y - d) / max(u_Fog.y - u_Fog.x, 1e-3), 0.0, 1.0);
        color = mix(u_FogColor.rgb, color, visible);
    }
#endif
#ifdef TRANSPARENT
    o_Color = vec4(color, base.a);
#else
    o_Color = vec4(color, 1.0);
#endif
}
)";
}

// Must come before either sky body, and also sets the float precision, for which a fragment stage
// has no default. Air blends by the square root of height, so at d.y 0.25 the colour is already
// halfway to the zenith; below the horizon the ground is reached at -0.25. Fog hides 80% at the
// horizon and nothing from a height of 0.25. In Clouds, a covered share of 0.4 puts the edge at
// 0.6, and a softness of 0.1 ramps the cover from 0.5 to 0.7; the softness must be above 0 for
// smoothstep. The 0.12 in CloudUv keeps the divisor off 0 at the horizon.
const char* ShaderSources::SkyCommon()
{
    // What the sky's two stages share. At the cheap levels (VERTEX_LIT) the sky is a dome of
    // directions round the camera whose corners carry the gradient, the glow, the halo and the
    // clouds; only the sun's disc, the moon and the stars are worked out per pixel.
    return R"(
precision highp float;
precision highp int;
uniform vec4 _SkyTint; // overhead
uniform vec4 _SkyHorizon; // rgb at the horizon; a 0: a whitened tint stands in
uniform vec4 _GroundColor;
uniform float _Exposure;
uniform float _SunSize;
uniform vec4 _SunDir; // xyz towards the sun; w 0: the scene's light stands in
uniform vec4 _SunTint; // the disc's colour; a: strength of its halo
uniform vec4 _MoonColor; // the disc's colour; a: how much of it shows (0 by day)
uniform vec4 _DuskColor; // the glow low on the sun's side; a: its strength
uniform vec4 _CloudColor; // lit clouds; a: how much their thick parts darken
uniform vec4 _CloudParams; // share of the sky covered, edge softness, drift (uv)
uniform float _StarBrightness;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform vec4 u_FogColor;
uniform vec3 u_Fog;

bool OwnSun() { return _SunDir.w > 0.5; }
vec3 ToSun() { return OwnSun() ? _SunDir.xyz : u_SunDirection; }

/// The air alone, before exposure: the gradient, the fog at the horizon and the glow low on
/// the sun's side at dawn and dusk. `side`: 1 towards the sun, 0 away from it.
vec3 Air(vec3 d, float side)
{
    float up = clamp(d.y, 0.0, 1.0);
    vec3 zenith = _SkyTint.rgb;
    vec3 horizon = _SkyHorizon.a > 0.5 ? _SkyHorizon.rgb : mix(vec3(1.0), zenith, 0.35);
    vec3 color = d.y >= 0.0 ? mix(horizon, zenith, sqrt(up)) : mix(horizon, _GroundColor.rgb, clamp(-d.y * 4.0, 0.0, 1.0));
    // Fog veils the horizon so far geometry meets the sky.
    if (u_Fog.z > 0.5) color = mix(color, u_FogColor.rgb, (1.0 - smoothstep(0.0, 0.25, abs(d.y))) * 0.8);
    float low = 1.0 - up;
    low *= low;
    return mix(color, _DuskColor.rgb, clamp(_DuskColor.a * side * side * low * low, 0.0, 1.0));
}

/// Where a direction meets the cloud layer, in pattern tiles: a flat layer overhead, seen ever
/// more edge-on towards the horizon.
vec2 CloudUv(vec3 d) { return d.xz * (0.4 / (clamp(d.y, 0.0, 1.0) + 0.12)) + _CloudParams.zw; }

/// The clouds where the pattern reads `n`: rgb their colour, a how much they cover.
vec4 Clouds(vec3 d, float n, float side)
{
    float edge = 1.0 - _CloudParams.x;
    float cover = smoothstep(edge - _CloudParams.y, edge + _CloudParams.y, n) * smoothstep(0.0, 0.1, d.y);
    float thick = clamp((n - edge) * 2.5, 0.0, 1.0);
    // Lit from the sun's side, darker where thick; warm towards a low sun.
    vec3 cloud = _CloudColor.rgb * ((1.0 - _CloudColor.a * thick) * (0.85 + 0.15 * side));
    cloud = mix(cloud, _DuskColor.rgb, clamp(_DuskColor.a * side * side * 0.5, 0.0, 1.0));
    return vec4(cloud, cover);
}
)";
}

// Gives each pixel a view direction and puts the sky at depth exactly 1. Against a depth buffer
// cleared to 1, a strict less-than test would therefore reject it; less-or-equal lets it through.
// In the screen triangle the direction is the far point minus the near point, each divided by its
// w, so the camera's position cancels out. It is left unnormalised because it varies evenly over
// the screen at that length; the fragment stage normalises it. The dome needs a u_ViewProj without
// the camera's position, or the sky would slide as the camera moves.
const char* ShaderSources::SkyVertex()
{
    // The dome's halo is 1.15 * 0.6 = 0.69 of the tint's strength straight at the sun and nearly 0
    // opposite it. The three waves have weights 0.25, 0.17 and 0.08, which add up to 0.5, so `n`
    // stays between 0 and 1, the range of a texture read, and Clouds can take either. The factor
    // 6.2832 turns one pattern tile into a full wave. Exposure is applied here, after the clouds
    // are mixed in, and the fragment stage does not apply it again on this path.
    return R"(
// The better levels draw one triangle over the screen and work every pixel's direction out;
// the cheap ones (VERTEX_LIT) a dome of directions round the camera, its corners carrying the
// air and the clouds.
layout(location = 0) in vec3 a_Position; // a corner of the screen's triangle, or a direction on the dome
out vec3 v_Direction;
#ifdef VERTEX_LIT
uniform mat4 u_ViewProj; // the camera's turn and projection, without its position
out vec4 v_Sky; // the air and the clouds, exposed; a: the clouds' cover
#else
uniform mat4 u_InverseViewProj;
#endif
void main()
{
#ifndef VERTEX_LIT
    vec4 far = u_InverseViewProj * vec4(a_Position.xy, 1.0, 1.0);
    vec4 near = u_InverseViewProj * vec4(a_Position.xy, -1.0, 1.0);
    v_Direction = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
#else
    v_Direction = a_Position;
    vec4 clip = u_ViewProj * vec4(a_Position, 1.0);
    gl_Position = clip.xyww; // on the far plane, behind everything drawn
    vec3 d = normalize(a_Position);
    float cosSun = dot(d, ToSun());
    float side = cosSun * 0.5 + 0.5;
    vec3 color = Air(d, side);
    // The sun's halo, broader than per pixel so that the dome's corners carry it.
    if (OwnSun()) {
        float side2 = side * side;
        color += _SunTint.rgb * (_SunTint.a * 0.6 * (0.012 / (max(2.0 - 2.0 * cosSun, 0.0) + 0.012) + 0.15 * side2 * side2));
    }
    float cover = 0.0;
    if (_CloudParams.x > 0.0) {
        // Three wavy layers instead of the pattern texture: a texture read by the vertex stage
        // holds the software rasteriser up until everything before it is drawn.
        vec2 p = CloudUv(d) * 6.2832;
        float n = 0.5 + 0.25 * sin(p.x + 0.8 * sin(p.y * 1.3)) + 0.17 * sin(p.y * 1.7 - 0.6 * sin(p.x * 2.1) + 1.7)
            + 0.08 * sin((p.x + p.y) * 2.3 + 0.5);
        vec4 cloud = Clouds(d, n, side);
        color = mix(color, cloud.rgb, cloud.a);
        cover = cloud.a;
    }
    v_Sky = vec4(color * _Exposure, cover);
#endif
}
)";
}

// Adds discs and stars to the air and clouds. Discs compare squared chord lengths, so no root is
// needed: with _SunSize 0.04 the radius is 0.02, and the sun is solid up to 0.00024 and gone at
// 0.0004. The moon stands opposite the sun, with 0.8 of its radius. For stars, adding 1024 makes
// the cell numbers positive before they become unsigned, as directions times 110 reach down to
// -110. The hash relies on the 32-bit integers of SkyCommon's highp int. Its low six bits choose
// one cell in 64, and higher bits place, dim and tint the star.
const char* ShaderSources::SkyFragment()
{
    // What a pixel of sky costs at the better levels: the gradient and the glow, two looks into
    // a small cloud texture, the sun's halo and disc; at night the moon and a star looked up by
    // hashing the cell of a direction grid it falls in. No noise is summed per pixel.
    return R"(
uniform sampler2D _MainTex; // the cloud pattern: evened-out noise, every value equally common
in vec3 v_Direction;
#ifdef VERTEX_LIT
in vec4 v_Sky;
#endif
out vec4 o_Color;
void main()
{
    vec3 d = normalize(v_Direction);
    bool own = OwnSun();
    vec3 sunTint = own ? _SunTint.rgb : u_SunColor;
    float cosSun = dot(d, ToSun());
    // Square chord distance to the sun: it falls as the cosine rises.
    float near2 = max(2.0 - 2.0 * cosSun, 0.0);
#ifdef VERTEX_LIT
    float cover = v_Sky.a;
    vec3 color = v_Sky.rgb;
#else
    float side = cosSun * 0.5 + 0.5;
    float side2 = side * side;
    // A soft halo round the sun.
    float glow = own ? _SunTint.a * (0.004 / (near2 + 0.004) + 0.15 * side2 * side2) : 0.0;
    vec3 color = Air(d, side) + sunTint * (glow * 0.6);
    float cover = 0.0;
    if (_CloudParams.x > 0.0) {
        vec2 uv = CloudUv(d);
        float n = texture(_MainTex, uv).r;
        n += (texture(_MainTex, uv * 3.0 + vec2(0.37, 0.71) + _CloudParams.zw * 2.0).r - 0.5) * 0.15;
        vec4 cloud = Clouds(d, n, side);
        float thick = clamp((n - 1.0 + _CloudParams.x) * 2.5, 0.0, 1.0);
        // Thin edges near the sun shine.
        cloud.rgb += sunTint * glow * (1.0 - thick) * 0.8;
        color = mix(color, cloud.rgb, cloud.a);
        cover = cloud.a;
    }
    color *= _Exposure;
#endif

    // The discs and the stars show through the gaps in the clouds.
    float clear = 1.0 - cover;
    float radius = _SunSize * 0.5;
    float disc = (1.0 - smoothstep(radius * radius * 0.6, radius * radius, near2)) * step(0.0, d.y);
    color += (own ? sunTint * (1.5 * clear) : u_SunColor * _Exposure) * disc;
#ifdef SKY_NIGHT
    // Only the night's program draws the moon and the stars: the day's pixels skip them.
    if (_MoonColor.a > 0.0) {
        float far2 = max(2.0 + 2.0 * cosSun, 0.0);
        float moonRadius = radius * 0.8;
        float moon = 1.0 - smoothstep(moonRadius * moonRadius * 0.6, moonRadius * moonRadius, far2);
        float moonGlow = 0.0015 / (far2 + 0.0015);
        color += _MoonColor.rgb * (moonGlow * 0.12 * _MoonColor.a * (1.0 - 0.7 * cover));
        color = mix(color, _MoonColor.rgb, moon * _MoonColor.a * clear);
    }
    if (_StarBrightness > 0.0 && d.y > 0.0) {
        // A star in about one cell in sixty-four of a grid of directions, at a spot of its own.
        vec3 p = d * 110.0;
        vec3 cell = floor(p);
        uvec3 q = uvec3(ivec3(cell) + 1024);
        uint h = (q.x * 73856093u) ^ (q.y * 19349663u) ^ (q.z * 83492791u);
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        if ((h & 63u) == 0u) {
            vec3 at = vec3(float((h >> 6) & 255u), float((h >> 14) & 255u), float((h >> 22) & 255u)) / 255.0;
            vec3 offset = p - cell - (0.2 + 0.6 * at);
            offset -= d * dot(offset, d); // across the line of sight only
            float spot = 1.0 - smoothstep(0.0, 0.05, dot(offset, offset));
            float magnitude = at.x * at.y; // few bright, many faint
            vec3 tint = mix(vec3(0.8, 0.87, 1.0), vec3(1.0, 0.92, 0.8), at.z);
            color += tint * (spot * (0.25 + 1.5 * magnitude) * _StarBrightness * clear * smoothstep(0.02, 0.2, d.y));
        }
    }
#endif
    o_Color = vec4(color, 1.0);
}
)";
}

// Moves the bare position into the map's clip space. Position and instance matrix use the same
// locations as in LitVertex, so the same vertex and instance set-up serves both; changing one
// means changing the other. No bias is added here: SunShadow applies the depth bias and the normal
// offset when it reads the map.
const char* ShaderSources::ShadowVertex()
{
    return R"(
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_Model; // per instance
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0)); }
)";
}

// The main is empty because the depth is written without it, yet a GL ES program still needs a
// fragment stage to link. No texture is read and nothing is discarded, so a caster's see-through
// texels block the sun like solid ones.
const char* ShaderSources::ShadowFragment()
{
    return R"(
precision mediump float;
void main() { }
)";
}

// Turns the variant's flags into defines, each on a line of its own so that a body can follow
// directly. For model 1 with highlights off and vertex lighting on, the text is the version line,
// MODEL 1, VERTEX_LIT and SPECULARHIGHLIGHTS_OFF.
std::string ShaderSources::Header(int model, bool transparent, bool specularHighlightsOff, bool vertexLit)
{
    // GLSL wants #version before anything but blanks and comments, so this text has to lead the
    // source. The bodies compare MODEL as a number in #if lines, which is why the enum's value is
    // written and not its name.
    std::string header = fmt::format("#version 300 es\n#define MODEL {}\n", model);
    // For the unlit model this only moves the fog to the corners: v_Light stays 0 and is not read.
    if (vertexLit) header += "#define VERTEX_LIT 1\n";
    // Without this define the lit fragment stage writes an alpha of 1, whatever the texture and
    // colours hold.
    if (transparent) header += "#define TRANSPARENT 1\n";
    // One flag has two meanings: for the sky it turns the moon and stars on, for other models it
    // takes the highlights out. The 5 must stay equal to Shader::Model::Sky, or the night sky
    // would lose its define.
    if (specularHighlightsOff) header += model == 5 ? "#define SKY_NIGHT 1\n" : "#define SPECULARHIGHLIGHTS_OFF 1\n";
    return header;
}

} // namespace engine
