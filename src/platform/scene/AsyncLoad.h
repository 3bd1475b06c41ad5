#pragma once

#include <string>

namespace engine {

/// A scene load in progress. Progress runs from 0 to 0.9 while the document is read and its
/// objects are built, a few each frame; the scene then replaces the active one at the end of a
/// frame, progress becomes 1 and isDone true.
class AsyncLoad {
public:
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool failed() const { return !error.empty(); }
    const std::string& errorText() const { return error; }
    const std::string& sceneName() const { return name; }

private:
    friend class SceneManager;
    std::string name;
    float progressValue = 0.0f;
    bool done = false;
    std::string error;
};

} // namespace engine
