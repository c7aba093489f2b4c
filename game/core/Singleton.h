#pragma once
// The application context: the one process-wide object through which any screen reaches the four
// shared services, found among its own children when it is created. Created with the first scene;
// survives scene changes; a second one (a reloaded scene carrying its own copy) destroys itself and
// its children before they awaken. Never destroyed while the process runs.
#include "engine/core/Component.h"

namespace game {

class UIManager;
class ImageDownloader;
class UserData;
class TitleData;

class Singleton : public engine::Component {
  public:
    [[nodiscard]] static Singleton* Instance() { return instance_; }

    [[nodiscard]] game::UIManager* UIManager() const { return uiManager_; }
    [[nodiscard]] ImageDownloader* ImageManager() const { return imageManager_; }
    [[nodiscard]] UserData* DataUser() const { return dataUser_; }
    [[nodiscard]] TitleData* DataTitle() const { return dataTitle_; }

    void Awake() override;
    void OnDestroy() override;

    static void ResetInstance() { instance_ = nullptr; }

  private:
    static inline Singleton* instance_ = nullptr;
    game::UIManager* uiManager_ = nullptr;
    ImageDownloader* imageManager_ = nullptr;
    UserData* dataUser_ = nullptr;
    TitleData* dataTitle_ = nullptr;
};

}  // namespace game
