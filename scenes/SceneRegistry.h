#pragma once
// Registers every scene layout of the client by name with the scene manager.
namespace scenes {

class SceneRegistry {
  public:
    static void RegisterAll();
};

}  // namespace scenes
