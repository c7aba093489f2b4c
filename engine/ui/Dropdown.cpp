/*
 * Keeps a chosen index into options and builds the list from plain game objects at each opening,
 * destroying them at closing. A non-null list_ is the open state, which Show and Hide maintain. An
 * item click runs SetValue and then Hide; SetValue compares the index before and after
 * SetValueWithoutNotify, which clamps it and refreshes the caption. The list and its blocker are
 * children of the root canvas, not of this control, so disabling or destroying the control has to
 * remove them explicitly.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

void Dropdown::SetValueWithoutNotify(int v) {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With three options, 7 becomes 2 and -1 becomes 0.
    value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    const int before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: with three options and value 2, asking for 9 gives 2 again and
    // raises nothing.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    captionText->SetText(options.empty() ? std::string() : options[static_cast<size_t>(value_)].text);
}

void Dropdown::Start() {
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& /*e*/) {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Hide() {
    if (list_) Destroy(list_);
    if (blocker_) Destroy(blocker_);
    list_ = blocker_ = nullptr;
}

void Dropdown::Show() {
    // A second list would overwrite list_ and blocker_, and Hide could then no longer reach the
    // first pair.
    if (isExpanded() || options.empty()) return;
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    Transform* root = canvas->transform();

    // The control's corners in the canvas's own space (its origin at the canvas's centre).
    Vector2 corners[4];
    transform()->GetWorldCorners(corners);
    const Vector2 lowerLeft = root->InverseTransformPoint(corners[0]);
    const Vector2 upperLeft = root->InverseTransformPoint(corners[1]);
    const Vector2 upperRight = root->InverseTransformPoint(corners[2]);
    const float width = upperRight.x - upperLeft.x;
    const float pad = 12;
    const int shown = maxVisibleItems > 0 ? std::min(static_cast<int>(options.size()), maxVisibleItems)
                                          : static_cast<int>(options.size());
    // Ten options with the default six visible give 120 * 6 + 24 = 744.
    const float height = itemHeight * static_cast<float>(shown) + 2 * pad;
    const Rect canvasRect = root->rect();
    // canvasRect.y is the bottom edge. With it at -960, a list 744 high under a control whose
    // lower edge is at -300 would reach -1044, so it opens above.
    const bool below = lowerLeft.y - height >= canvasRect.y;

    blocker_ = GameObject::Create("Dropdown Blocker", root);
    blocker_->transform()->StretchToParent();
    // Invisible, yet still a raycast target, so presses outside the list land here instead of on
    // the controls behind.
    blocker_->AddComponent<Image>()->color = Color::clear();
    blocker_->AddComponent<Button>()->onClick.AddListener(Guard(this, [this] { Hide(); }));

    list_ = GameObject::Create("Dropdown List", root);
    Transform* lt = list_->transform();
    // The pivot is the list's corner next to the control, so its height extends away from the
    // control.
    lt->SetPivot(below ? Vector2{0, 1} : Vector2{0, 0});
    lt->SetAnchoredPosition(below ? Vector2{lowerLeft.x, lowerLeft.y - 8}
                                  : Vector2{upperLeft.x, upperLeft.y + 8});
    lt->SetSizeDelta({width, height});
    auto* panel = list_->AddComponent<Image>();
    panel->color = listColor;
    panel->cornerRadius = cornerRadius;

    // Long lists (31 days, a century of years) scroll inside a masked view.
    auto* view = GameObject::Create("Viewport", lt);
    view->transform()->StretchToParent({0, pad}, {0, pad});
    view->AddComponent<RectMask2D>();
    view->AddComponent<Image>()->color = Color::clear();
    auto* content = GameObject::Create("Content", view->transform());
    Transform* ct = content->transform();
    ct->SetAnchors({0, 1}, {1, 1});
    ct->SetPivot({0.5f, 1});
    ct->SetSizeDelta({0, itemHeight * static_cast<float>(options.size())});
    if (static_cast<int>(options.size()) > shown) {
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->content = ct;
        // The chosen option in sight, as near the top as the list allows.
        const float maxOffset = itemHeight * static_cast<float>(static_cast<int>(options.size()) - shown);
        // With ten options and six visible, maxOffset is 480. Value 2 scrolls by 240; value 8
        // scrolls by 480 instead of 960, which would leave empty space below the last item.
        ct->SetAnchoredPosition({0, std::min(itemHeight * static_cast<float>(value_), maxOffset)});
    }

    for (size_t i = 0; i < options.size(); ++i) {
        auto* item = GameObject::Create("Item " + std::to_string(i), ct);
        Transform* it = item->transform();
        it->SetAnchors({0, 1}, {1, 1});
        it->SetPivot({0.5f, 1});
        it->SetSizeDelta({-2 * pad, itemHeight});
        it->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* bg = item->AddComponent<Image>();
        bg->color = static_cast<int>(i) == value_ ? selectedItemColor : Color::clear();
        bg->cornerRadius = cornerRadius / 2;
        const int index = static_cast<int>(i);
        // Hide comes last because it destroys the item whose click is running.
        item->AddComponent<Button>()->onClick.AddListener(Guard(this, [this, index] {
            SetValue(index);
            Hide();
        }));
        auto* label = GameObject::Create("Item Label", it);
        label->transform()->StretchToParent({32, 0}, {32, 0});
        auto* text = label->AddComponent<Text>();
        text->SetText(options[i].text);
        text->fontSize = fontSize;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->raycastTarget = false;
        if (captionText) text->font = captionText->font;
    }
}

}  // namespace engine
