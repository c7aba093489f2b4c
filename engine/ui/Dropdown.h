#pragma once
// A choice among options: captionText shows the chosen option; a click opens a list of the
// options below (or above, when there is no room) as buttons on top of the canvas; choosing one
// sets value and closes the list; a click outside closes it.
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
    Color listColor = Color::white();
    Color itemTextColor = Color::FromHex(0x2A0E52);
    Color selectedItemColor = Color::FromHex(0xFFC83D);
    float fontSize = 44;

    [[nodiscard]] int value() const { return value_; }
    void SetValue(int v);  // clamped to the options; notifies when it changes
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    [[nodiscard]] bool isExpanded() const { return list_ != nullptr; }
    [[nodiscard]] GameObject* listObject() const { return list_; }

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    int value_ = 0;
    GameObject* list_ = nullptr;
    GameObject* blocker_ = nullptr;
};

}  // namespace engine
