/*
 * Covers how materials are shared, copied, read from documents and reported when malformed,
 * together with the shader table and texture recipes behind them. Renderers hold a material by
 * shared pointer: sharedMaterial() exposes the common one, while material() swaps in a private
 * copy on first use. Documents may define a material in one place and name it elsewhere, and bad
 * input costs the smallest part that can be dropped. LogCapture lets the tests count the reported
 * lines, so both the wording and the number of messages are fixed here.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/Shader.h"
#include "platform/scene/Scene.h"

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::Shader;

class MaterialTest : public testing_support::RenderTestScene {
protected:
    // Takes the material by shared pointer, so passing the same one twice gives two renderers that
    // share it. The returned renderer belongs to its scene object.
    MeshRenderer* Renderer(const char* name, std::shared_ptr<Material> material)
    {
        auto* renderer = scene->CreateObject(name)->Add<MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }
};

TEST(Shader, TheGameShadersExistAndFallInCost)
{
    const char* names[] = { "Standard", "Standard (Specular setup)", "Legacy Shaders/Diffuse", "Mobile/Diffuse" };
    // Starts above any cost expected in the table, so the first shader passes; after that each
    // cost must be strictly lower than the one before. The order of the names is therefore part of
    // the test.
    int previous = 1 << 30;
    for (const char* name : names) {
        const Shader* shader = Shader::Find(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_LT(shader->Cost(), previous) << name;
        EXPECT_FALSE(shader->Transparent()) << name;
        EXPECT_EQ(shader->Tag("RenderType"), "Opaque");
        previous = shader->Cost();
    }
    for (const char* name : { "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "Skybox/Procedural" })
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    EXPECT_TRUE(Shader::Find("Unlit/Transparent")->Transparent());
    // An unknown name gives null and no substitute, which callers such as SetShader have to cope
    // with.
    EXPECT_EQ(Shader::Find("Main Camera"), nullptr);
    EXPECT_EQ(Shader::Find("Standard")->GetProgram(false), nullptr) << "no GL context in tests";
}

TEST_F(MaterialTest, SharedMaterialChangesShowOnEveryRendererThatSharesIt)
{
    auto paint = std::make_shared<Material>();
    auto* head = Renderer("Head", paint);
    auto* body = Renderer("Body", paint);
    head->sharedMaterial()->SetColor("_EmisColor", { 0.2f, 0.3f, 0.4f, 1 });
    // The colour was set through the other renderer; reading it here shows that both point at one
    // material and that sharedMaterial() makes no copy.
    EXPECT_EQ(body->sharedMaterial()->GetColor("_EmisColor"), glm::vec4(0.2f, 0.3f, 0.4f, 1));
    head->sharedMaterial()->SetShader(Shader::Find("Standard (Specular setup)"));
    EXPECT_EQ(body->sharedMaterial()->shader()->Name(), "Standard (Specular setup)");
}

TEST_F(MaterialTest, OwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone)
{
    auto paint = std::make_shared<Material>();
    paint->name = "Paint";
    auto* head = Renderer("Head", paint);
    auto* body = Renderer("Body", paint);
    Material* own = body->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, paint.get());
    EXPECT_EQ(own->name, "Paint (Instance)");
    EXPECT_EQ(body->material(), own) << "the second call returns the same copy";
    // The private copy replaces the shared material on this renderer, so sharedMaterial() no
    // longer leads back to the common paint.
    EXPECT_EQ(body->sharedMaterial(), own);
    own->SetTexture("_DetailAlbedoMap", engine::Texture::Solid({ 1, 0, 0, 1 }));
    // A change to the copy must not leak back into the original, nor may the other renderer have
    // been moved to the copy.
    EXPECT_EQ(paint->GetTexture("_DetailAlbedoMap"), nullptr);
    EXPECT_EQ(head->sharedMaterial(), paint.get());
    // Sharing the cab's material again ends the copy; the next material() copies afresh.
    body->SetSharedMaterial(paint);
    EXPECT_EQ(body->sharedMaterial(), paint.get());
    Material* again = body->material();
    EXPECT_NE(again, own);
    EXPECT_NE(again, paint.get());
    // A renderer with no material has nothing to copy, so the result is null and no default
    // material is made up.
    EXPECT_EQ(scene->CreateObject("Bare")->Add<MeshRenderer>()->material(), nullptr);
}

TEST_F(MaterialTest, CopiesOfARendererShareItsMaterial)
{
    auto roots = Build(R"([{"name": "Trailer", "components": [{"type": "MeshRenderer",
        "shape": {"kind": "box"}, "materials": [{"shader": "Standard", "colors": {"_Color": [0, 1, 0, 1]}}]}]}])");
    auto* original = roots[0]->Get<MeshRenderer>();
    auto* copy = scene->Clone(*roots[0])->Get<MeshRenderer>();
    ASSERT_NE(copy->sharedMaterial(), nullptr);
    // Pointer equality matters here: equal but separate materials would look the same and yet miss
    // later changes.
    EXPECT_EQ(copy->sharedMaterial(), original->sharedMaterial());
    EXPECT_EQ(copy->mesh(), original->mesh());
    // The quality switch re-shades the shared material: later copies follow too.
    original->sharedMaterial()->SetShader(Shader::Find("Mobile/Diffuse"));
    // The clone is taken after the change and still shows the new shader, because cloning copies
    // the pointer and not an earlier state.
    EXPECT_EQ(scene->Clone(*roots[0])->Get<MeshRenderer>()->sharedMaterial()->shader()->Name(), "Mobile/Diffuse");
}

TEST_F(MaterialTest, DocumentsShareMaterialsByNameInAnyOrder)
{
    // "Early" names the material before the object that describes it appears, so names can be
    // resolved only once the descriptions in the whole document are known.
    auto roots = Build(R"json([
      {"name": "Early", "components": [{"type": "MeshRenderer", "materials": ["Test/Road"]}]},
      {"name": "Road", "components": [{"type": "MeshRenderer", "materials": [{"name": "Test/Road",
        "shader": "Standard (Specular setup)", "floats": {"_GlossMapScale": 0.7}, "keywords": ["_SPECULARHIGHLIGHTS_OFF"]}]}]},
      {"name": "Late", "components": [{"type": "MeshRenderer", "materials": ["Test/Road", null]}]}
    ])json");
    Material* road = roots[1]->Get<MeshRenderer>()->sharedMaterial();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(roots[0]->Get<MeshRenderer>()->sharedMaterial(), road);
    EXPECT_EQ(roots[2]->Get<MeshRenderer>()->sharedMaterial(), road);
    // A null entry still takes up its slot: one name and one null make two materials, which keeps
    // the later slots in position.
    EXPECT_EQ(roots[2]->Get<MeshRenderer>()->sharedMaterials().size(), 2u);
    EXPECT_EQ(road->shader()->Name(), "Standard (Specular setup)");
    EXPECT_FLOAT_EQ(road->GetFloat("_GlossMapScale"), 0.7f);
    EXPECT_TRUE(road->IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF"));
    EXPECT_EQ(Material::Find("Test/Road").get(), road);
}

TEST_F(MaterialTest, MalformedMaterialsAndTexturesAreReportedWithTheirPath)
{
    struct Case {
        const char* material; // the renderer's one material, as a document writes it
        const char* line; // the one line after "scene: test.json: Obj: MeshRenderer: field 'materials[0]': "
        bool made; // whether the renderer has a material afterwards
    };
    // The last column separates two degrees of damage. An entry that is no usable name or
    // description leaves the renderer without a material, as does a description whose own name is
    // broken; a bad field inside a description costs just that field. Some numbers are chosen to
    // overflow: 1e10 exceeds the 4294967295 allowed for a seed, and 1e300 is beyond the range of a
    // float.
    const Case cases[] = {
        // material                                                  line                              made
        { R"({"name": 5, "shader": "Standard"})", "name: expected a text, got 5; kept its default", false },
        { "7", "expected a material name, a description or null, got 7; kept its default", false },
        { R"("")", "expected a material name, got an empty text; kept its default", false },
        { R"({"textures": {"_MainTex": {"kind": "checker", "cells": "x"}}})",
            R"(textures._MainTex: cells: expected a whole number from 1 to 4096, got the text "x"; left out)", true },
        { R"({"textures": {"_MainTex": {"kind": "checker", "cells": null}}})",
            "textures._MainTex: cells: expected a whole number from 1 to 4096, got null; left out", true },
        { R"({"textures": {"_MainTex": {"kind": "checker", "size": [64, 64], "cells": 2147483647}}})",
            "textures._MainTex: cells: expected a whole number from 1 to 4096, got 2147483647; left out", true },
        { R"({"textures": {"_MainTex": {"kind": "noise", "seed": 1e10}}})",
            "textures._MainTex: seed: expected a whole number from 0 to 4294967295, got 10000000000.0; left out",
            true },
        { R"({"textures": {"_MainTex": {"kind": "solid", "size": [1e10, 4]}}})",
            "textures._MainTex: size: expected [width, height] in whole pixels from 1 to 4096, got an array of 2; "
            "left out",
            true },
        { R"({"textures": {"_MainTex": {"kind": "checker", "name": 3}}})",
            "textures._MainTex: name: expected a text, got 3; left out", true },
        { R"({"textures": {"_MainTex": {"kind": "stripes", "wrap": "mirror"}}})",
            R"(textures._MainTex: wrap: expected one of "repeat", "clamp", got the text "mirror"; left out)", true },
        { R"({"textures": {"_MainTex": "NoSuchTexture"}})",
            R"(textures._MainTex: no texture is called "NoSuchTexture"; left out)", true },
        { R"({"colors": {"_Color": [1e300, 0, 0]}})",
            "colors._Color: expected [r, g, b] or [r, g, b, a] numbers, got an array of 3; left out", true },
        { R"({"floats": {"_Glossiness": "shiny"}})",
            R"(floats._Glossiness: expected a number within the range of a float, got the text "shiny"; left out)",
            true },
        { R"({"keywords": "_SPECULARHIGHLIGHTS_OFF"})",
            R"(keywords: expected a list of texts, got the text "_SPECULARHIGHLIGHTS_OFF"; left out)", true },
        { R"({"renderQueue": 1e10})",
            "renderQueue: expected a whole number from -1 to 5000, got 10000000000.0; left out", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        // Made anew for each case, so lines from one case cannot count towards the next.
        engine::LogCapture capture;
        // The case's text is pasted in unquoted as the sole list entry, so it must be complete
        // JSON itself: 7 is read as a number, and a text has to bring its own quotes.
        auto roots = Build(std::string(R"([{"name": "Obj", "components": [{"type": "MeshRenderer", "materials": [)")
            + c.material + "]}]}]");
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(
            capture.Count(std::string("scene: test.json: Obj: MeshRenderer: field 'materials[0]': ") + c.line), 1u);
        // The count above finds the expected message; this total rules out a second, different one
        // for the same mistake.
        EXPECT_EQ(capture.Lines().size(), 1u) << "one line";
        Material* material = roots[0]->Get<MeshRenderer>()->sharedMaterial();
        EXPECT_EQ(material != nullptr, c.made);
        if (material) {
            EXPECT_EQ(material->mainTexture(), nullptr) << "a broken texture is left out";
        }
        // Clears the case's object out before the next one builds another called "Obj"; the flush
        // carries out the destroy without waiting for a frame.
        engine::Scene::Destroy(roots[0]);
        scene->FlushDestroys();
    }
}

TEST_F(MaterialTest, UnknownShadersAreReportedAndLeaveTheShaderAlone)
{
    engine::LogCapture capture;
    Material material(Shader::Find("Legacy Shaders/Diffuse"));
    material.name = "Trailer";
    // False means that something was refused, not that nothing was applied: the colour in the same
    // description still takes effect.
    EXPECT_FALSE(
        material.Apply(nlohmann::json::parse(R"({"shader": "Main Camera", "colors": {"_Color": [1, 0, 0]}})")));
    EXPECT_EQ(material.shader()->Name(), "Legacy Shaders/Diffuse");
    // The document gives three numbers; the missing alpha is filled in as 1.
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(1, 0, 0, 1)) << "the well-formed parts still apply";
    EXPECT_EQ(capture.Count("render: material 'Trailer': shader \"Main Camera\" is unknown"), 1u);
    // Find returns null here, so this checks that SetShader ignores null and keeps the current
    // shader.
    material.SetShader(Shader::Find("no such shader"));
    EXPECT_EQ(material.shader()->Name(), "Legacy Shaders/Diffuse");
}

TEST(Material, PropertiesKnowTheirDefaultsAndCountChanges)
{
    // Nothing is set before the loop, so the values read below are the built-in defaults.
    Material material;
    struct Case {
        const char* property;
        float value;
    };
    const Case floats[] = {
        // property              default
        { "_Glossiness", 0.5f },
        { "_GlossMapScale", 1.0f },
        { "_OcclusionStrength", 1.0f },
        { "_SpecularHighlights", 1.0f },
        { "_Metallic", 0.0f },
    };
    for (const Case& c : floats)
        EXPECT_FLOAT_EQ(material.GetFloat(c.property), c.value) << c.property;
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(1.0f));
    // Emission starts black, so an untouched material does not glow, whereas the base colour
    // starts white and leaves a texture unchanged.
    EXPECT_EQ(material.GetColor("_EmisColor"), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(material.shader()->Name(), "Standard");
    uint64_t before = material.Version();
    material.SetFloat("_SpecularHighlights", 0.0f);
    material.EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
    // Only growth is asked for, not a step of two, so one change may raise the version by more
    // than one.
    EXPECT_GT(material.Version(), before);
    EXPECT_TRUE(material.packed().specularHighlightsOff);
    EXPECT_FLOAT_EQ(material.packed().specularHighlights, 0.0f);
    material.DisableKeyword("_SPECULARHIGHLIGHTS_OFF");
    // The flag follows the keyword alone: the float set to 0 above is still in place, yet turning
    // the keyword off clears the flag.
    EXPECT_FALSE(material.packed().specularHighlightsOff);
    material.SetTexture("_DetailAlbedoMap", nullptr);
    // Setting a null texture leaves no entry behind, so the property counts as absent and not as
    // present but empty.
    EXPECT_FALSE(material.HasProperty("_DetailAlbedoMap"));
}

TEST(Texture, RecipesMakePixels)
{
    auto checker = engine::Texture::FromRecipe(nlohmann::json::parse(
        R"({"kind": "checker", "size": [8, 8], "cells": 2, "colorA": [1, 1, 1, 1], "colorB": [0, 0, 0, 1]})"));
    ASSERT_NE(checker, nullptr);
    // Two cells across 8 pixels make each cell 4 wide. Pixel (0, 0) is in the first cell, (4, 0)
    // one cell over and so in the other colour, and (4, 4) one over and one up, back to the first.
    EXPECT_EQ(checker->GetPixel(0, 0), glm::vec4(1.0f));
    EXPECT_EQ(checker->GetPixel(4, 0), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(checker->GetPixel(4, 4), glm::vec4(1.0f));
    EXPECT_EQ(checker->GlTexture(), 0u) << "no GL context in tests";
    engine::LogCapture capture;
    EXPECT_EQ(engine::Texture::FromRecipe(nlohmann::json::parse(R"({"kind": "plasma"})")), nullptr);
    EXPECT_EQ(engine::Texture::FromRecipe(nlohmann::json::parse(R"({"kind": "solid", "size": [0, 5]})")), nullptr);
    // One line for each refused recipe: the unknown kind and the width of zero.
    EXPECT_EQ(capture.Count("render: texture recipe"), 2u);
}

} // namespace
