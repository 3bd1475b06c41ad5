/*
 * Checks how a device's core count, memory and GL renderer string become one score, and which
 * quality band that score falls into. The table tests call the static scoring functions with
 * made-up facts, so they give the same answer on any machine. The component tests call Detect on a
 * real scene object, where cores and memory come from the machine running the test. Those checks
 * therefore compare results with each other or with the facts that were read, not with fixed
 * totals.
 */
#include "platform/device/DeviceRating.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/SceneTestBase.h"

using engine::DeviceFacts;
using engine::DeviceRating;

namespace {

enum class Band { Low, Medium, High };

/// The bands of the automatic quality choice.
Band BandOf(int score)
{
    // Both limits belong to the lower band: 12 is Low, 13 to 15 is Medium and 16 is High.
    if (score <= 12) return Band::Low;
    if (score <= 15) return Band::Medium;
    return Band::High;
}

struct DeviceCase {
    // Only used in the failure message, to tell which row went wrong.
    const char* name;
    DeviceFacts facts;
    Band band;
};

TEST(DeviceRating, DevicesLandInTheirQualityBands)
{
    // The last two rows sit close to a limit. By the tables below, 15 cores and 23000 MiB are
    // worth 6 points each and an unknown renderer 3; together that is 15, the last score in
    // Medium.
    const DeviceCase cases[] = {
        // name, {cores, memory MiB as reported, GL renderer}, band
        { "budget 2017 phone", { 4, 1850, "Mali-T720" }, Band::Low },
        { "old budget phone", { 4, 920, "Adreno (TM) 306" }, Band::Low },
        { "PowerVR budget phone", { 8, 2900, "PowerVR Rogue GE8320" }, Band::Low },
        { "2016 flagship", { 4, 3700, "Adreno (TM) 530" }, Band::Low },
        { "mid-range Snapdragon", { 8, 3650, "Adreno (TM) 610" }, Band::Medium },
        { "mid-range Mali", { 8, 3700, "Mali-G52 MC2" }, Band::Medium },
        { "upper mid-range", { 8, 5600, "Adreno (TM) 618" }, Band::Medium },
        { "2019 flagship", { 8, 5500, "Adreno (TM) 640" }, Band::High },
        { "2020 flagship", { 8, 7500, "Adreno (TM) 650" }, Band::High },
        { "Exynos flagship", { 8, 7400, "Mali-G78" }, Band::High },
        { "current flagship", { 8, 11500, "Adreno (TM) 740" }, Band::High },
        { "Dimensity flagship", { 8, 11500, "Mali-G715-Immortalis MC11" }, Band::High },
        { "desktop, discrete GPU", { 16, 32000, "NVIDIA GeForce RTX 3060/PCIe/SSE2" }, Band::High },
        { "laptop, integrated GPU", { 8, 15800, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" }, Band::High },
        { "desktop, software GL", { 15, 23000, "llvmpipe (LLVM 15.0.6, 256 bits)" }, Band::Medium },
        { "headless desktop", { 15, 23000, "" }, Band::Medium },
    };
    for (const DeviceCase& c : cases)
        EXPECT_EQ(BandOf(DeviceRating::Score(c.facts)), c.band) << c.name << " scores " << DeviceRating::Score(c.facts);
}

struct GpuCase {
    const char* renderer;
    int score;
};

TEST(DeviceRating, GpuScoresFromTheRendererString)
{
    // An unknown renderer, or a known family without a model number, gets 3, which is more than a
    // software renderer's 1. A larger model number does not always mean more points: Adreno 540
    // and 612 both get 4, and Mali-G76 gets as much as Mali-G610.
    const GpuCase cases[] = {
        // GL renderer string, score
        { "", 3 },
        { "Some Future GPU 9000", 3 },
        { "llvmpipe (LLVM 15.0.6, 256 bits)", 1 },
        { "Google SwiftShader", 1 },
        { "Adreno (TM) 308", 1 },
        { "Adreno (TM) 405", 2 },
        { "Adreno (TM) 506", 3 },
        { "Adreno (TM) 540", 4 },
        { "Adreno (TM) 612", 4 },
        { "Adreno (TM) 620", 5 },
        { "Adreno (TM) 660", 6 },
        { "Adreno (TM) 725", 7 },
        { "Adreno (TM) 750", 8 },
        { "Adreno", 3 },
        { "Mali-400 MP", 1 },
        { "Mali-T628", 1 },
        { "Mali-T830", 3 },
        { "Mali-G31", 2 },
        { "Mali-G57 MC2", 4 },
        { "Mali-G76 MP10", 6 },
        { "Mali-G610 MC6", 6 },
        { "Mali-G710 MC10", 7 },
        { "Mali-G720-Immortalis MC12", 8 },
        { "PowerVR SGX 544MP", 1 },
        { "PowerVR B-Series BXM-8-256", 4 },
        { "Samsung Xclipse 920", 7 },
        { "Apple M1", 7 },
        { "AMD Radeon RX 6600 (radeonsi, navi23)", 8 },
        { "AMD Radeon Graphics (radeonsi, renoir)", 6 },
        { "Mesa Intel(R) Iris(R) Xe Graphics (TGL GT2)", 6 },
    };
    for (const GpuCase& c : cases)
        EXPECT_EQ(DeviceRating::GpuScore(c.renderer), c.score) << c.renderer;
}

TEST(DeviceRating, CoresAndMemoryScoreInSteps)
{
    // cores: score
    const std::pair<int, int> cores[]
        = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 3 }, { 6, 4 }, { 8, 5 }, { 11, 5 }, { 12, 6 }, { 64, 6 } };
    // A count between two steps takes the lower one: 3 cores score like 2, and 11 like 8. From 12
    // cores on the score stays at 6.
    for (auto [count, score] : cores)
        EXPECT_EQ(DeviceRating::CoreScore(count), score) << count << " cores";
    // MiB as reported: score; a "4 GB" phone reports about 3.6 GiB and still counts as 4 GB.
    const std::pair<int, int> memory[] = { { 0, 0 }, { 512, 0 }, { 900, 1 }, { 1850, 2 }, { 2700, 3 }, { 3500, 4 },
        { 5300, 5 }, { 7000, 6 }, { 65536, 6 } };
    for (auto [megabytes, score] : memory)
        EXPECT_EQ(DeviceRating::MemoryScore(megabytes), score) << megabytes << " MiB";
}

// Gives each test a fresh DeviceRating on a scene object and clears the renderer string
// afterwards.
class DeviceRatingComponentTest : public testing_support::SceneTestBase {
protected:
    // The renderer string is static and outlives the scene. Left set, it would reach the next
    // test, and DetectUsesTheRendererTheWindowReported needs to start with an empty one.
    ~DeviceRatingComponentTest() override { DeviceRating::SetGpuRenderer(""); }

    // Runs after the base class is constructed, so the scene already exists here.
    DeviceRating* rating = scene->CreateObject("RenderCam")->Add<DeviceRating>();
};

TEST_F(DeviceRatingComponentTest, DetectReadsThisMachineAndLogsOneLine)
{
    // Has to exist before Detect runs, or the log line would not be counted.
    engine::LogCapture capture;
    float score = rating->Detect("NVIDIA GeForce GTX 1060/PCIe/SSE2");
    EXPECT_GT(rating->facts.cores, 0);
    EXPECT_GT(rating->facts.memoryMb, 0);
    EXPECT_EQ(rating->facts.gpuRenderer, "NVIDIA GeForce GTX 1060/PCIe/SSE2");
    EXPECT_EQ(score, static_cast<float>(DeviceRating::Score(rating->facts)));
    EXPECT_EQ(rating->TotalScore(), score);
    EXPECT_EQ(capture.Count("device:"), 1u);
}

TEST_F(DeviceRatingComponentTest, DetectUsesTheRendererTheWindowReported)
{
    // Without an argument Detect takes the string given to SetGpuRenderer, still empty at this
    // point.
    float headless = rating->Detect();
    EXPECT_EQ(rating->facts.gpuRenderer, "");
    DeviceRating::SetGpuRenderer("llvmpipe (LLVM 15.0.6, 256 bits)");
    float software = rating->Detect();
    EXPECT_EQ(rating->facts.gpuRenderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
    // Cores and memory are the same in both calls, so they drop out of the difference and leave 3
    // - 1 = 2 on any machine.
    EXPECT_EQ(headless - software, 2.0f) << "unknown GPU 3 points, software renderer 1";
}

TEST_F(DeviceRatingComponentTest, AnOverrideStandsInForTheHardware)
{
    // The values lie around the band limits 12 and 15; the fractions show that an override comes
    // back unrounded.
    for (float wanted : { 12.0f, 12.5f, 15.5f, 16.0f }) {
        rating->scoreOverride = wanted;
        EXPECT_EQ(rating->Detect(), wanted);
        EXPECT_EQ(rating->TotalScore(), wanted);
    }
    // A negative override counts as none, so the score comes from the facts again.
    rating->scoreOverride = -1.0f;
    EXPECT_EQ(rating->Detect(), static_cast<float>(DeviceRating::Score(rating->facts)));
}

} // namespace
