/*
 * Defines a scene as the sole owner of its root objects. Outside code sees the name, the loaded
 * flag and raw root pointers, while the befriended engine classes add and take roots.
 */
#pragma once
// A loaded scene: a name and the root objects it owns.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;
    [[nodiscard]] bool isLoaded() const { return loaded_; }

  private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Engine;
    friend void DontDestroyOnLoad(GameObject* object);
    // Takes ownership; a negative or too large index appends.
    void AddRoot(std::unique_ptr<GameObject> root, int index = -1);
    std::unique_ptr<GameObject> TakeRoot(GameObject* root);

    std::string name_;
    // True from construction; a Single load clears it just before the scene's roots are destroyed.
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
