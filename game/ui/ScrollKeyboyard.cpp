/*
 * Start records the content's resting position, and each LateUpdate either restores it or places
 * the content for the first focused field in the list.
 */
#include "game/ui/ScrollKeyboyard.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace game {

void ScrollKeyboyard::Start() {
    if (!content && scrollRect) content = scrollRect->content;
    ERR_FAIL_NULL(content);
    originalContentPosition = content->localPosition();
    started_ = true;
}

void ScrollKeyboyard::LateUpdate() {
    if (!started_) return;
    if (!engine::TouchScreenKeyboard::visible()) {
        content->SetLocalPosition(originalContentPosition);
        return;
    }
    for (engine::InputField* field : inputFields) {
        if (!field || !field->isFocused()) continue;
        // The height is set outright rather than added to the current one, so repeated frames do
        // not accumulate: a 600 high keyboard and a field at -200 give 400.
        const float y = engine::TouchScreenKeyboard::area().height + field->transform()->localPosition().y;
        content->SetLocalPosition({originalContentPosition.x, y, originalContentPosition.z});
        return;
    }
}

}  // namespace game
