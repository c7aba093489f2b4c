#pragma once
// A choice among options: captionText shows the chosen option; a click opens a list of the
// options under the control (above it when there is no room below) on top of its canvas, behind
// which a transparent blocker closes the list when clicked; choosing an option sets value,
// raises onValueChanged when it changed, and closes the list. A list longer than
// maxVisibleItems scrolls, opened with the chosen option in sight.
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class GameObject;

class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    struct OptionData {
        std::string text;
    };

    std::vector<OptionData> options;
    Text* captionText = nullptr;
    ActionList<int> onValueChanged;
    // Look of the list.
    float itemHeight = 120;
    int maxVisibleItems = 6;  // more options scroll; 0 shows them all
    float cornerRadius = 32;
    Color listColor = Color::white();
    Color itemTextColor = Color::FromHex(0x2A0E52);
    Color selectedItemColor = Color::FromHex(0xFFC83D);
    float fontSize = 44;

    [[nodiscard]] int value() const { return value_; }
    void SetValue(int v);  // clamped to the options
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    [[nodiscard]] bool isExpanded() const { return list_ != nullptr; }
    // The open list's object (its items are named "Item 0", "Item 1", ...); nullptr when closed.
    [[nodiscard]] GameObject* listObject() const { return list_; }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;

  private:
    int value_ = 0;
    GameObject* list_ = nullptr;
    GameObject* blocker_ = nullptr;
};

}  // namespace engine
