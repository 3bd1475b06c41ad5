#include "platform/render/QualitySettings.h"

#include <gtest/gtest.h>

namespace {

using engine::QualitySettings;

class QualitySettingsTest : public testing::Test {
protected:
    ~QualitySettingsTest() override { QualitySettings::SetQualityLevel(3); }
};

TEST_F(QualitySettingsTest, SevenLevelsGrowInShadowDetailAndAntiAliasing)
{
    ASSERT_EQ(QualitySettings::names().size(), 7u);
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
    QualitySettings::SetQualityLevel(6);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), QualitySettings::LevelAt(6).shadowDistance);
}

} // namespace
