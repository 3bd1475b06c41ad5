/*
 * Checks that sprites are found by name, that the built-in ones have visible pixels and are
 * shared, and that a handle to a sprite survives being written to JSON and read back. Sprites
 * registered at run time are looked up by name in the same way as built-in ones.
 */
#include "platform/ui/Sprites.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/SpriteHandle.h"

namespace {

using engine::Sprites;

TEST(Sprites, EveryBuiltInIconIsDrawn)
{
    for (const std::string& name : Sprites::BuiltInNames()) {
        auto sprite = Sprites::Get(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->name(), name);
        size_t opaque = 0;
        // Pixels are four bytes each with alpha last, so the scan starts at 3 and steps by 4. More
        // than a twentieth of the pixels must have alpha above 200.
        for (size_t i = 3; i < sprite->pixels().size(); i += 4)
            opaque += sprite->pixels()[i] > 200;
        EXPECT_GT(opaque, sprite->pixels().size() / 4 / 20) << name << " has a visible shape";
        EXPECT_EQ(Sprites::Get(name), sprite) << "drawn once, then shared";
    }
}

TEST(Sprites, TheRingIsHollowAndTheCornerIsEmpty)
{
    auto ring = Sprites::Get("Ring");
    // Rows follow one another without padding: pixel (x, y) starts at byte (y * width + x) * 4,
    // and alpha is 3 further on.
    auto alphaAt = [&](int x, int y) { return ring->pixels()[(static_cast<size_t>(y) * ring->width() + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(128, 128), 0) << "centre";
    EXPECT_EQ(alphaAt(128, 12), 255) << "on the band";
    EXPECT_EQ(alphaAt(2, 2), 0) << "corner";
}

TEST(Sprites, AnUnknownNameIsReportedOnce)
{
    engine::LogCapture capture;
    EXPECT_EQ(Sprites::Get("NoSuchIcon"), nullptr);
    EXPECT_EQ(Sprites::Get("NoSuchIcon"), nullptr);
    EXPECT_EQ(capture.Count("ui: sprite 'NoSuchIcon'"), 1u);
}

TEST(Sprites, DocumentsNameSpritesAndCopiesKeepThem)
{
    engine::IconPainter painter(4, 4);
    painter.Circle({ 2, 2 }, 2, glm::vec4(1));
    // Registered before the cases run, because reading a handle from JSON looks its name up.
    Sprites::Register(std::make_shared<engine::Sprite>("Profile/Me", 4, 4, painter.ToRgba()));
    struct Case {
        nlohmann::json in;
        bool accepted;
        const char* name; // null: empty
    };
    // Null and an empty string are valid ways to say no sprite, so they are accepted and leave the
    // handle empty; a number is refused.
    const Case cases[] = {
        // in                        accepted name
        { "Ring", true, "Ring" },
        { "Profile/Me", true, "Profile/Me" },
        { nullptr, true, nullptr },
        { "", true, nullptr },
        { 42, false, nullptr },
    };
    for (const Case& c : cases) {
        engine::SpriteHandle handle;
        EXPECT_EQ(handle.FromJson(c.in), c.accepted) << c.in.dump();
        if (!c.accepted) continue;
        if (c.name) {
            ASSERT_TRUE(handle);
            EXPECT_EQ(handle->name(), c.name);
        } else {
            EXPECT_FALSE(handle);
        }
        // The round trip covers empty handles too: what is written for them must be accepted
        // again.
        nlohmann::json out;
        handle.ToJson(out);
        engine::SpriteHandle copy;
        EXPECT_TRUE(copy.FromJson(out));
        EXPECT_EQ(copy, handle);
    }
}

} // namespace
