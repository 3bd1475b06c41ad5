#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneBuilder.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

namespace testing_support {

/// A live headless scene built from document text, with the render state reset around it.
class RenderTestScene : public SceneTestBase {
protected:
    RenderTestScene()
    {
        engine::QualitySettings::SetQualityLevel(3);
        engine::Layers::SetName(8, "Road");
        engine::Layers::SetName(15, "Vdx");
    }
    ~RenderTestScene() override
    {
        scene.reset();
    }

    /// Builds `text` (a list of nodes) into the scene and activates it.
    std::vector<engine::GameObject*> Build(const std::string& text)
    {
        return testing_support::BuildDocument(*scene, text);
    }
};

} // namespace testing_support
