/*
 * Turns hardware facts into a single score for choosing a quality level. Detect reads cores and
 * memory through SDL, adds the renderer string kept in the current context, and sums three
 * independent part scores. The scoring functions depend on nothing but their arguments, so they
 * can be tried with made-up facts. GPU names are matched as lower-case substrings, and for Adreno
 * and Mali the model number is read out as well. SetGpuRenderer has to run before the Detect
 * without arguments, or the GPU part counts as unknown.
 */
#include "platform/device/DeviceRating.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <SDL2/SDL_cpuinfo.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(DeviceRating)

namespace {

constexpr int kUnknownGpu = 3;

// The GPU name the renderer reported for this run, if it has started.
struct ReportedRendererName {
    std::string name;
};

std::string& ReportedRenderer()
{
    return Context::Current().Get<ReportedRendererName>().name;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

/// The first run of digits at or after `from`, or -1.
int NumberAfter(const std::string& text, size_t from)
{
    while (from < text.size() && !std::isdigit(static_cast<unsigned char>(text[from])))
        ++from;
    if (from >= text.size()) return -1;
    int value = 0;
    // The cap stops a long digit run from overflowing: a value below 100000 takes one more digit,
    // so the result is at most 999999.
    while (from < text.size() && std::isdigit(static_cast<unsigned char>(text[from])) && value < 100000)
        value = value * 10 + (text[from++] - '0');
    return value;
}

// Each limit is exclusive and tested in rising order, so the first match decides: 610 is not below
// 530 but is below 615 and gives 4; 650 gives 6.
int AdrenoScore(int model)
{
    if (model < 0) return kUnknownGpu;
    if (model < 400) return 1;
    if (model < 500) return 2;
    if (model < 530) return 3;
    if (model < 615) return 4;
    if (model < 630) return 5;
    if (model < 700) return 6;
    if (model < 730) return 7;
    return 8;
}

// Expects lower-case text with `at` on the "m" of "mali". The letter after the separators picks
// the family, and the number after it picks the class within that family.
int MaliScore(const std::string& gpu, size_t at)
{
    if (Has(gpu, "immortalis")) return 8;
    size_t name = at + 4; // past "mali"
    while (name < gpu.size() && (gpu[name] == '-' || gpu[name] == ' '))
        ++name;
    if (name >= gpu.size()) return kUnknownGpu;
    char family = gpu[name];
    int model = NumberAfter(gpu, name);
    if (std::isdigit(static_cast<unsigned char>(family))) return 1; // Mali-400, -450, -470
    // T880 gives 3, T720 gives 2 and T604 gives 1; a T without a number (-1) also ends at 1.
    if (family == 't') return model >= 800 ? 3 : model >= 700 ? 2 : 1;
    if (family != 'g' || model < 0) return kUnknownGpu;
    if (model >= 100) {
        // Mali-G310 .. G725: the hundreds give the class, the rest the generation.
        int tier = model / 100;
        // G715 leaves 15 and scores 8, while G710 leaves 10 and scores 7.
        if (tier >= 7) return model % 100 >= 15 ? 8 : 7;
        if (tier == 6) return 6;
        if (tier == 5) return 5;
        return 3;
    }
    switch (model) {
    case 31:
        return 2;
    case 51:
    case 52:
    case 57:
    case 71:
        return 4;
    case 68:
    case 72:
        return 5;
    case 76:
    case 77:
        return 6;
    case 78:
        return 7;
    default:
        return model >= 70 ? 6 : 4;
    }
}

} // namespace

void DeviceRating::Reflect(Reflector& r)
{
    r.Field("cores", facts.cores);
    r.Field("memoryMb", facts.memoryMb);
    r.Field("gpuRenderer", facts.gpuRenderer);
    r.Field("totalScore", totalScore);
    r.Field("scoreOverride", scoreOverride);
}

float DeviceRating::Detect() { return Detect(ReportedRenderer()); }

float DeviceRating::Detect(std::string_view gpuRenderer)
{
    facts = ReadHardware();
    // Set after the whole struct is replaced, since ReadHardware leaves this field empty.
    facts.gpuRenderer = std::string(gpuRenderer);
    int score = Score(facts);
    // An override of 0 counts as set. It replaces only the total: with 14 on a device that rates
    // 17, the log shows score 17 and total 14.
    totalScore = scoreOverride >= 0.0f ? scoreOverride : static_cast<float>(score);
    Log::Info("device: {} cores, {} MB, GPU '{}' score {} (total {})", facts.cores, facts.memoryMb, facts.gpuRenderer,
        score, totalScore);
    return totalScore;
}

// Only stores the name; a score already computed stays as it is until the next Detect.
void DeviceRating::SetGpuRenderer(std::string renderer) { ReportedRenderer() = std::move(renderer); }

const std::string& DeviceRating::GpuRenderer() { return ReportedRenderer(); }

DeviceFacts DeviceRating::ReadHardware()
{
    DeviceFacts hardware;
    hardware.cores = SDL_GetCPUCount();
    hardware.memoryMb = SDL_GetSystemRAM();
    return hardware;
}

int DeviceRating::Score(const DeviceFacts& device)
{
    return CoreScore(device.cores) + MemoryScore(device.memoryMb) + GpuScore(device.gpuRenderer);
}

int DeviceRating::CoreScore(int cores)
{
    if (cores >= 12) return 6;
    if (cores >= 8) return 5;
    if (cores >= 6) return 4;
    if (cores >= 4) return 3;
    if (cores >= 2) return 2;
    return cores >= 1 ? 1 : 0;
}

int DeviceRating::MemoryScore(int memoryMb)
{
    // Steps of 1, 2, 3, 4, 6 and 8 GB, each reached at 85 % of its size.
    constexpr int kSteps[] = { 1, 2, 3, 4, 6, 8 };
    int score = 0;
    // The steps rise, so the count equals the highest step reached: 3700 MiB passes 3481.6 (4 GB)
    // but not 5222.4 (6 GB) and scores 4.
    for (int gigabytes : kSteps)
        if (static_cast<double>(memoryMb) >= gigabytes * 1024.0 * 0.85) ++score;
    return score;
}

int DeviceRating::GpuScore(std::string_view renderer)
{
    std::string gpu = Lower(renderer);
    if (gpu.empty()) return kUnknownGpu;
    // Software renderers are tested first so that a hardware name elsewhere in the string cannot
    // raise the score.
    if (Has(gpu, "llvmpipe") || Has(gpu, "softpipe") || Has(gpu, "swiftshader") || Has(gpu, "software")
        || Has(gpu, "basic render"))
        return 1;
    if (size_t at = gpu.find("adreno"); at != std::string::npos) return AdrenoScore(NumberAfter(gpu, at));
    if (size_t at = gpu.find("mali"); at != std::string::npos) return MaliScore(gpu, at);
    if (Has(gpu, "immortalis")) return 8;
    if (Has(gpu, "powervr")) {
        if (Has(gpu, "sgx")) return 1;
        if (Has(gpu, "bxm") || Has(gpu, "dxt") || Has(gpu, "cxt")) return 4;
        return 2;
    }
    if (Has(gpu, "xclipse")) return 7;
    if (Has(gpu, "apple")) return 7;
    // Has to stay ahead of the NVIDIA test: "NVIDIA Tegra" contains both names and would otherwise
    // score 8.
    if (Has(gpu, "tegra")) return 4;
    if (Has(gpu, "nvidia") || Has(gpu, "geforce") || Has(gpu, "quadro") || Has(gpu, "rtx")) return 8;
    // The space in " rx" makes it match at the start of a word: "amd radeon rx 580" gives 8, "amd
    // radeon vega 8 graphics" gives 6.
    if (Has(gpu, "radeon")) return Has(gpu, " rx") || Has(gpu, "pro") ? 8 : 6;
    if (Has(gpu, "intel")) {
        if (Has(gpu, "arc")) return 8;
        if (Has(gpu, "iris")) return 6;
        if (Has(gpu, "uhd") || Has(gpu, "hd graphics")) return 5;
        return 4;
    }
    return kUnknownGpu;
}

} // namespace engine
