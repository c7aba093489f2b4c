/*
 * Puts a picture on the icon's image and switches its selection frame, when it has one.
 */
#include "game/save/ProfilePicture.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/ui/Image.h"

namespace game {

void ProfilePicture::SetImage(const engine::ResourcePicture& picture) {
    // Set ahead of the image check, so the name is kept even without an image.
    iconName_ = picture.name;
    ERR_FAIL_NULL(image);
    image->sprite = picture.texture;
    image->preserveAspect = true;
}

void ProfilePicture::SelectedFrame() {
    if (frame) frame->SetActive(true);
}

void ProfilePicture::UnSelectedFrame() {
    if (frame) frame->SetActive(false);
}

}  // namespace game
