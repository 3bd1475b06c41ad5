/*
 * Checks the table of quality levels and the rules for switching between them. Two tests read rows
 * straight through LevelAt and check that quality never falls from one level to the next and that
 * lighting and shadow modes match a fixed list. The other two set a level and check that the
 * static getters follow it. The current level is shared by the whole process, so the fixture puts
 * it back to 3 after every test.
 */
#include "platform/render/QualitySettings.h"

#include <gtest/gtest.h>

namespace {

using engine::QualitySettings;

class QualitySettingsTest : public testing::Test {
protected:
    // Runs even when an assertion cuts a test short, so a level left at 6 does not leak into the
    // next test.
    ~QualitySettingsTest() override { QualitySettings::SetQualityLevel(3); }
};

TEST_F(QualitySettingsTest, SevenLevelsGrowInShadowDetailAndAntiAliasing)
{
    ASSERT_EQ(QualitySettings::names().size(), 7u);
    // Neighbouring levels may share a value, so each pair is only checked for not falling; strict
    // differences are asked of levels 0, 3 and 6 alone.
    for (int level = 1; level < QualitySettings::kLevelCount; ++level) {
        const auto& lower = QualitySettings::LevelAt(level - 1);
        const auto& higher = QualitySettings::LevelAt(level);
        EXPECT_GE(higher.shadowResolution, lower.shadowResolution) << level;
        EXPECT_GE(higher.shadowDistance, lower.shadowDistance) << level;
        EXPECT_GE(higher.antiAliasing, lower.antiAliasing) << level;
    }
    // The three levels the settings menu picks look different.
    const auto& low = QualitySettings::LevelAt(0);
    const auto& medium = QualitySettings::LevelAt(3);
    const auto& high = QualitySettings::LevelAt(6);
    EXPECT_LT(low.shadowResolution, medium.shadowResolution);
    EXPECT_LT(medium.shadowResolution, high.shadowResolution);
    EXPECT_EQ(low.antiAliasing, 0);
    EXPECT_GT(high.antiAliasing, medium.antiAliasing);
    EXPECT_LT(low.shadowDistance, high.shadowDistance);
}

TEST_F(QualitySettingsTest, CheapLevelsSpareThePixelsAndTheBestKeepEverything)
{
    using Lighting = QualitySettings::Lighting;
    using Shadows = QualitySettings::Shadows;
    struct Case {
        int level;
        Lighting lighting;
        Shadows shadows;
        bool limitedReach; ///< a draw distance short of the camera's
    };
    const Case cases[] = {
        // level  lighting              shadows             limited reach
        { 0, Lighting::PerVertex, Shadows::None, true }, // Low: no shadow pass at all
        { 1, Lighting::PerVertex, Shadows::None, true }, { 2, Lighting::PerPixel, Shadows::HardOnly, false },
        { 3, Lighting::PerPixel, Shadows::HardOnly, false }, // Medium: one hard-edged map
        { 4, Lighting::PerPixel, Shadows::All, false }, { 5, Lighting::PerPixel, Shadows::All, false },
        { 6, Lighting::PerPixel, Shadows::All, false }, // High
    };
    for (const Case& c : cases) {
        const auto& level = QualitySettings::LevelAt(c.level);
        EXPECT_EQ(level.lighting, c.lighting) << c.level;
        EXPECT_EQ(level.shadows, c.shadows) << c.level;
        // A draw distance of zero means the level sets no limit of its own, so only levels 0 and 1
        // may hold a positive one.
        EXPECT_EQ(level.drawDistance > 0.0f, c.limitedReach) << c.level;
    }
    for (int level = 1; level < QualitySettings::kLevelCount; ++level) {
        const auto& lower = QualitySettings::LevelAt(level - 1);
        const auto& higher = QualitySettings::LevelAt(level);
        EXPECT_GE(static_cast<int>(higher.shadows), static_cast<int>(lower.shadows)) << level;
        // Unlimited levels are left out: level 2 has no positive distance and would wrongly
        // compare as shorter than level 1.
        if (higher.drawDistance > 0.0f) {
            EXPECT_GE(higher.drawDistance, lower.drawDistance) << level;
        }
    }
}

TEST_F(QualitySettingsTest, SettingALevelChangesWhatTheRendererReads)
{
    struct Case {
        int asked;
        int level;
    };
    const Case cases[] = {
        // asked  level
        { 0, 0 },
        { 3, 3 },
        { 6, 6 },
        { -4, 0 },
        { 9, 6 },
    };
    // Requests outside 0 to 6 land on the nearest end: -4 gives 0 and 9 gives 6.
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.asked);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.asked;
        EXPECT_EQ(QualitySettings::shadowResolution(), QualitySettings::LevelAt(c.level).shadowResolution);
        EXPECT_EQ(QualitySettings::antiAliasing(), QualitySettings::LevelAt(c.level).antiAliasing);
    }
}

TEST_F(QualitySettingsTest, ShadowDistanceOverrideLastsUntilTheLevelChanges)
{
    QualitySettings::SetQualityLevel(3);
    QualitySettings::SetShadowDistance(12.0f);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 12.0f);
    // Choosing another level drops the override, so the distance is level 6's own and no longer
    // 12.
    QualitySettings::SetQualityLevel(6);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), QualitySettings::LevelAt(6).shadowDistance);
}

} // namespace
