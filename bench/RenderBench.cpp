// The renderer's cost per frame: culling and sorting 2,000 meshes (CPU only, target under
// 2 ms), the same frame handed to GL, a whole offscreen frame of the render check scene
// at 1280 x 720 on this machine's GL (Mesa's software renderer where there is no GPU), and a
// frame of nothing but the time-of-day sky at the Low and Medium levels, by day and at night.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/Window.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"

namespace {

/// 2,000 renderers of four shapes and 24 materials over four shaders, spread in front of a
/// camera so that about three quarters are in view.
struct MeshField {
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Bench");
    engine::Camera* camera = nullptr;

    MeshField()
    {
        engine::Screen::Reset();
        engine::GameObject* eye = scene->CreateObject("Camera");
        eye->transform().SetPosition({ 0, 20, -40 });
        eye->transform().SetEulerAngles({ 20, 0, 0 });
        camera = eye->Add<engine::Camera>();
        eye->SetTag("MainCamera");
        engine::GameObject* sun = scene->CreateObject("Sun");
        sun->transform().SetEulerAngles({ 50, 30, 0 });
        sun->Add<engine::Light>()->shadows = engine::Light::Shadows::Soft;
        const char* shaders[] = { "Standard", "Standard (Specular setup)", "Legacy Shaders/Diffuse", "Mobile/Diffuse" };
        std::vector<std::shared_ptr<engine::Material>> materials;
        for (int i = 0; i < 24; ++i) {
            auto material = std::make_shared<engine::Material>(engine::Shader::Find(shaders[i % 4]));
            material->SetColor({ 0.3f + 0.02f * static_cast<float>(i), 0.5f, 0.7f, 1.0f });
            materials.push_back(material);
        }
        const char* kinds[] = { "box", "sphere", "cylinder", "roundedBox" };
        for (int i = 0; i < 2000; ++i) {
            engine::GameObject* object = scene->CreateObject("Mesh" + std::to_string(i));
            object->transform().SetPosition(
                { static_cast<float>(i % 50) * 3.0f - 75.0f, 0.5f, static_cast<float>(i / 50) * 4.0f });
            auto* renderer = object->Add<engine::MeshRenderer>();
            renderer->shape.kind = kinds[i % 4];
            // Game-like piece sizes (tens to about a hundred triangles): the figure is the
            // submission, not the software rasteriser's triangle setup.
            renderer->shape.segments = i % 4 == 3 ? 1 : 8;
            renderer->SetMesh(renderer->shape.Build("bench"));
            renderer->SetSharedMaterial(materials[static_cast<size_t>(i * 7 % 24)]);
        }
    }
};

void BM_CollectFrameOf2000Meshes(benchmark::State& state)
{
    MeshField field;
    std::vector<engine::SceneRenderer::DrawItem> opaque, transparent;
    for (auto _ : state) {
        auto view = engine::SceneRenderer::MakeView(*field.camera, field.camera->aspect());
        engine::SceneRenderer::Collect(view, opaque, transparent);
        benchmark::DoNotOptimize(opaque.data());
    }
    state.counters["drawn"] = static_cast<double>(opaque.size());
}
BENCHMARK(BM_CollectFrameOf2000Meshes)->Unit(benchmark::kMillisecond);

std::unique_ptr<engine::Window> OpenOffscreen(benchmark::State& state)
{
    engine::Window::Settings settings;
    settings.offscreen = true;
    auto window = engine::Window::Open(settings);
    if (!window) {
        state.SkipWithError(window.error().c_str());
        return nullptr;
    }
    engine::Screen::SetWindowSize((*window)->Width(), (*window)->Height());
    return std::move(*window);
}

void BM_SubmitFrameOf2000MeshesToGl(benchmark::State& state)
{
    auto window = OpenOffscreen(state);
    if (!window) return;
    {
        MeshField field;
        engine::QualitySettings::SetQualityLevel(3);
        engine::SceneRenderer renderer;
        renderer.RenderFrame(window->Width(), window->Height()); // compiles the programs, uploads the meshes
        glFinish();
        for (auto _ : state) {
            renderer.RenderFrame(window->Width(), window->Height());
            state.PauseTiming();
            glFinish(); // the software rasteriser's own work is not submission
            state.ResumeTiming();
        }
        state.counters["draws"] = renderer.LastFrame().drawCalls;
    }
}
BENCHMARK(BM_SubmitFrameOf2000MeshesToGl)->Unit(benchmark::kMillisecond);

void BM_OffscreenFrameOfRenderCheckAt1280x720(benchmark::State& state)
{
    auto window = OpenOffscreen(state);
    if (!window) return;
    {
        engine::QualitySettings::SetQualityLevel(3);
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        auto loaded = engine::SceneManager::LoadNow("RenderCheck3D");
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        (*loaded)->RunPendingStarts();
        engine::SceneRenderer renderer;
        renderer.RenderFrame(window->Width(), window->Height());
        glFinish();
        for (auto _ : state) {
            renderer.RenderFrame(window->Width(), window->Height());
            window->Swap();
            glFinish();
        }
        state.counters["draws"] = renderer.LastFrame().drawCalls;
        engine::SceneManager::UnloadAll();
        engine::Templates::Clear();
    }
}
BENCHMARK(BM_OffscreenFrameOfRenderCheckAt1280x720)->Unit(benchmark::kMillisecond);

/// A screen of nothing but the Sky component's sky (a camera looking just above the horizon,
/// every pixel sky), at quality level range(0) and hour range(1): what the sky costs per pixel.
void BM_OffscreenSkyAt1280x720(benchmark::State& state)
{
    auto window = OpenOffscreen(state);
    if (!window) return;
    {
        engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        auto scene = std::make_unique<engine::Scene>("Bench");
        engine::GameObject* eye = scene->CreateObject("Camera");
        eye->transform().SetEulerAngles({ -35, 20, 0 });
        eye->SetTag("MainCamera");
        eye->Add<engine::Camera>();
        engine::GameObject* dome = scene->CreateObject("Sky Dome");
        auto* sky = dome->Add<engine::Sky>();
        sky->progressTime = false;
        sky->clouds.coverage = 0.45f;
        sky->cycle.SetHour(static_cast<double>(state.range(1)));
        sky->UpdateCelestials();
        engine::SceneRenderer renderer;
        renderer.RenderFrame(window->Width(), window->Height());
        glFinish();
        for (auto _ : state) {
            renderer.RenderFrame(window->Width(), window->Height());
            window->Swap();
            glFinish();
        }
        scene.reset();
    }
}
BENCHMARK(BM_OffscreenSkyAt1280x720)
    ->ArgNames({ "quality", "hour" })
    ->Args({ 0, 10 })
    ->Args({ 0, 23 })
    ->Args({ 3, 10 })
    ->Args({ 3, 23 })
    ->Unit(benchmark::kMillisecond);

} // namespace
