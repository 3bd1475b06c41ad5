// The processor's cost of the interface in one frame: laying out 300 elements (panels, icons,
// gauges, labels and buttons, as on the dashboard and a menu page) and building their draw
// batch. Part of the 2 ms frame-submission target, with the 3D scene's meshes.

#include <benchmark/benchmark.h>

#include "platform/render/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiRect.h"

namespace {

// The scene owns the texts; `readouts` only points at them, so the pointers are good only as long
// as the scene lives and its price objects are kept.
struct Interface {
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Bench");
    std::vector<engine::Text*> readouts;
};

engine::UiRect* AddRect(
    engine::Scene& scene, engine::GameObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size)
{
    engine::GameObject* object = scene.CreateObject(name, parent);
    auto* rect = object->Add<engine::UiRect>();
    // Both anchors meet at the parent's (0, 0) corner and the pivot is the rect's own (0, 0)
    // corner, so `at` is the offset between the two corners and `size` is the full size, whatever
    // the parent measures.
    rect->SetAnchors({ 0, 0 }, { 0, 0 });
    rect->SetPivot({ 0, 0 });
    rect->SetAnchoredPosition(at);
    rect->SetSizeDelta(size);
    return rect;
}

/// 300 elements: 50 cards of a panel, an icon, a gauge, a price label and a button with its label.
std::unique_ptr<Interface> Build()
{
    // A fixed window size keeps the layout the same whatever screen state an earlier benchmark
    // left.
    engine::Screen::Reset();
    engine::Screen::SetWindowSize(1920, 1080);
    auto ui = std::make_unique<Interface>();
    engine::GameObject* root = ui->scene->CreateObject("UI");
    root->Add<engine::UiRect>();
    root->Add<engine::Canvas>();
    const char* icons[] = { "Lamp", "Arrow", "Pedal", "SteeringWheel", "Disc" };
    for (int card = 0; card < 50; ++card) {
        // Ten cards to a row, five rows, the row coming from integer division: card 37 is column
        // 7, row 3, at (895, 365). The steps of 125 and 115 leave a gap of 5 between cards of 120
        // by 110, and the last card ends at (1265, 590), inside the window.
        glm::vec2 at(20.0f + (card % 10) * 125.0f, 20.0f + (card / 10) * 115.0f);
        engine::UiRect* panel = AddRect(*ui->scene, root, "Card" + std::to_string(card), at, { 120, 110 });
        auto* background = panel->gameObject().Add<engine::Image>();
        background->sprite = engine::Sprites::Get("RoundedPanel");
        background->type = engine::Image::Type::Sliced;
        AddRect(*ui->scene, &panel->gameObject(), "Icon", { 5, 60 }, { 45, 45 })
            ->gameObject()
            .Add<engine::Image>()
            ->sprite
            = engine::Sprites::Get(icons[card % 5]);
        auto* gauge = AddRect(*ui->scene, &panel->gameObject(), "Radial", { 65, 60 }, { 45, 45 })
                          ->gameObject()
                          .Add<engine::Image>();
        gauge->sprite = engine::Sprites::Get("Ring");
        gauge->type = engine::Image::Type::Filled;
        // The fill grows from 0 on the first card to 0.49 on the last, so the gauges differ in
        // shape and the first is empty.
        gauge->SetFillAmount(0.01f * card);
        auto* price = AddRect(*ui->scene, &panel->gameObject(), "Price", { 5, 35 }, { 110, 22 })
                          ->gameObject()
                          .Add<engine::Text>();
        // Prices run from 1000 to 2715 (card 10 shows 1350), each wrapped in a colour tag so that
        // markup is part of the text work.
        price->text = "<color=#66FF29FF>€ " + std::to_string(1000 + card * 35) + "</color>";
        price->fontSize = 16;
        // Only the prices are kept for rewriting; the "Buy" labels stay constant in both
        // benchmarks.
        ui->readouts.push_back(price);
        engine::UiRect* button = AddRect(*ui->scene, &panel->gameObject(), "Buy", { 5, 5 }, { 110, 26 });
        button->gameObject().Add<engine::Image>()->sprite = engine::Sprites::Get("RoundedPanel");
        button->gameObject().Add<engine::Button>();
        auto* label = AddRect(*ui->scene, &button->gameObject(), "Text", { 0, 0 }, { 110, 26 })
                          ->gameObject()
                          .Add<engine::Text>();
        label->text = "Buy";
        label->alignment = engine::Text::Anchor::MiddleCenter;
    }
    return ui;
}

void BM_UiLayoutAndBatch300(benchmark::State& state)
{
    // The interface is built once, outside the timing. `ui` has to stay in scope through the loop
    // although nothing there names it: it holds the scene whose elements are being laid out.
    auto ui = Build();
    engine::UiFrame frame;
    engine::UiDrawList list;
    for (auto _ : state) {
        frame.Build();
        // The builder is made anew each iteration but writes to the same list, which outlives the
        // loop along with `frame`.
        engine::UiMeshBuilder(list).Build(frame);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Read after the loop, these describe the state the last iteration left and are not averages
    // over the run.
    state.counters["elements"] = static_cast<double>(frame.entries().size());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["drawCalls"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiLayoutAndBatch300)->Unit(benchmark::kMicrosecond);

/// The same with every price changing each frame, as live readouts (speed, clock) do.
void BM_UiLayoutAndBatch300ChangingTexts(benchmark::State& state)
{
    auto ui = Build();
    engine::UiFrame frame;
    engine::UiDrawList list;
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // The texts change before the layout, so the new strings are the ones measured, and making
        // them is timed too. At tick 1 the readouts show 1 KM to 50 KM, at tick 2 they show 2 KM
        // to 51 KM; each readout gets a different string every frame, wrapping from 199 to 0. The
        // first iteration replaces the tagged prices, so no colour markup remains in this
        // benchmark.
        for (size_t i = 0; i < ui->readouts.size(); ++i)
            ui->readouts[i]->text = std::to_string((tick + static_cast<int>(i)) % 200) + " KM";
        frame.Build();
        engine::UiMeshBuilder(list).Build(frame);
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_UiLayoutAndBatch300ChangingTexts)->Unit(benchmark::kMicrosecond);

} // namespace
