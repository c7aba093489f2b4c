#pragma once
// The profile icon chooser and the two icon displays (menu and profile). The avatar URL of the
// back end holds the chosen icon's name, never a web address; the picture for a name is the
// resource "Profile Icons/<name>", and an account without one gets "icono-trivo-01" stored.
// On its first frame it builds one item per built-in icon and shows the stored icon.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace engine {
class Transform;
}

namespace game {

class ProfilePicture;

class SetProfileImages : public engine::Component {
  public:
    static constexpr const char* kFolder = "Profile Icons/";
    static constexpr const char* kDefaultIcon = "icono-trivo-01";

    // Builds one icon item: an object with a ProfilePicture.
    engine::Prefab icons;
    ProfilePicture* profilePictureMenu = nullptr;
    ProfilePicture* profilePicture = nullptr;
    engine::Transform* container = nullptr;
    std::vector<ProfilePicture*> listOfIconsLoaded;
    // May be set by the layout: only such a value can mark an item while the chooser is built.
    std::string profilePicName;

    // One item per picture of "Profile Icons/", in the store's order; choosing one shows it and
    // stores it. The item of profilePicName is marked and cannot be chosen.
    void LoadIcons();
    // From the cached account information: nothing without it; an empty avatar stores the
    // default icon; otherwise shows the stored one.
    void CheckForProfilePicture();
    // Stores the name as the avatar URL; once accepted, it becomes profilePicName and is shown.
    // A refusal changes nothing.
    void UpdateUrlImage(const std::string& urlString);
    // Shows "Profile Icons/<name>" in both displays; nothing when there is no such picture.
    void SetProfilePicture(const std::string& name);
    // Marks the chosen item (unusable), clears the others, and stores the choice once.
    void UpdateIcons(const std::string& updateIcon);
    // Marks the item of profilePicName, as UpdateIcons does, without storing anything: for the
    // layout to show the current icon when the chooser is opened.
    void MarkCurrentIcon();

    void Start() override;
};

}  // namespace game
