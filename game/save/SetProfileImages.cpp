/*
 * Builds the icon chooser from the resource folder and keeps the displays, the marks and the
 * stored avatar in step. A click shows the picture at once, then UpdateIcons moves the mark and
 * UpdateUrlImage sends the name; the cached avatar follows only when the back end accepts. Start
 * builds the items before it reads the stored avatar, so that name marks none of them until
 * MarkCurrentIcon runs.
 */
#include "game/save/SetProfileImages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/LayoutLink.h"
#include "engine/gfx/Resources.h"
#include "engine/ui/Button.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "game/save/ProfilePicture.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {

// The chosen item's button is disabled, so a second click can't store the same icon again; marking
// another item frees it.
void Mark(ProfilePicture* item, bool chosen) {
    if (chosen)
        item->SelectedFrame();
    else
        item->UnSelectedFrame();
    if (item->button) item->button->SetInteractable(!chosen);
}

}  // namespace

void SetProfileImages::Start() {
    LoadIcons();
    CheckForProfilePicture();
}

void SetProfileImages::LoadIcons() {
    ERR_FAIL_NULL(icons);
    for (const engine::ResourcePicture& picture : engine::Resources::LoadAll(kFolder)) {
        engine::GameObject* object = engine::Instantiate(icons, container ? container : transform());
        auto* item = object ? object->GetComponent<ProfilePicture>() : nullptr;
        if (!item) continue;
        listOfIconsLoaded.push_back(item);
        item->SetImage(picture);
        Mark(item, picture.name == profilePicName);
        // The listener keeps its own copy of the name, since `picture` ends with the loop pass.
        if (item->button) {
            // Items may sit outside the chooser's own subtree and outlive it.
            item->button->onClick.AddListener(engine::Guard(this, [this, name = picture.name] {
                SetProfilePicture(name);
                UpdateIcons(name);
            }));
        }
    }
}

void SetProfileImages::CheckForProfilePicture() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser() || !context->DataUser()->Data) return;
    const std::string avatar = context->DataUser()->Data->TitleAvatarUrl;
    if (avatar.empty()) {
        UpdateUrlImage(kDefaultIcon);
        return;
    }
    profilePicName = avatar;
    SetProfilePicture(avatar);
}

void SetProfileImages::UpdateUrlImage(const std::string& urlString) {
    services::Services::Get().gameBackend->SetAvatarUrl(
        urlString,
        engine::Guard(this,
                      [this, urlString] {
                          if (auto* context = Singleton::Instance(); context && context->DataUser())
                              context->DataUser()->CacheAvatarUrl(urlString);
                          // Until this point MarkCurrentIcon still marks the earlier icon.
                          profilePicName = urlString;
                          SetProfilePicture(urlString);
                      }),
        [](const services::Error&) {});
}

void SetProfileImages::SetProfilePicture(const std::string& name) {
    // The name "icono-trivo-01" loads "Profile Icons/icono-trivo-01".
    engine::TexturePtr texture = engine::Resources::Load(kFolder + name);
    if (!texture) return;
    for (ProfilePicture* display : {profilePicture, profilePictureMenu})
        if (display) display->SetImage({name, texture});
}

void SetProfileImages::UpdateIcons(const std::string& updateIcon) {
    // With items a, b and c and "b" chosen, a and c lose the frame and become clickable, while b
    // gets the frame and is disabled.
    for (ProfilePicture* item : listOfIconsLoaded) Mark(item, item->IconName() == updateIcon);
    UpdateUrlImage(updateIcon);
}

void SetProfileImages::MarkCurrentIcon() {
    for (ProfilePicture* item : listOfIconsLoaded) Mark(item, item->IconName() == profilePicName);
}

}  // namespace game
