#pragma once
// Asks whether the signed-in player has a cloud save. It holds the scenes for either answer but
// loads neither: the answer is only recorded (`lastAnswer`), for a control to read.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace game {

class SaveInDatabase;

class LoadSaveInfo : public engine::Component {
  public:
    SaveInDatabase* _playerSaveManager = nullptr;
    std::string _sceneFromSaveExist;
    std::string _sceneFromNoSave;

    void Trigger();
    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] const std::optional<bool>& lastAnswer() const { return lastAnswer_; }

  private:
    engine::Task Check();
    bool running_ = false;
    std::optional<bool> lastAnswer_;
};

}  // namespace game
