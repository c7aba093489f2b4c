/*
 * Passes a flag and a texture on to two linked objects, skipping either one when its pointer is
 * null.
 */
#include "game/widgets/UISweepImage.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"

namespace game {

void UISweepImage::SetSweep(bool value) {
    if (sweep) sweep->SetActive(value);
}

void UISweepImage::SetImage(engine::TexturePtr texture) {
    if (image) image->texture = std::move(texture);
}

}  // namespace game
