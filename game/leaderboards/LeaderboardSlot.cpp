/*
 * Writes one row's data into whichever widgets the layout has set, and switches the row between
 * loading and filled. ResetSlot turns the indicator on and SetSlot turns it off once texts and
 * picture are in place. The picture is looked up by name among the resources, so no download is
 * involved.
 */
#include "game/leaderboards/LeaderboardSlot.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/gfx/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void LeaderboardSlot::SetSlot(const std::string& name, const std::string& points, const std::string& position,
                              const std::string& url) {
    if (nameSlot) nameSlot->SetText(name);
    if (pointsText) pointsText->SetText(points);
    if (positionText) positionText->SetText(position);
    if (normalSlot) normalSlot->SetActive(true);
    SetProfilePicture(url);
    if (loadingSweep) loadingSweep->SetActive(false);
    // A row hidden by an earlier, shorter page comes back here.
    gameObject()->SetActive(true);
}

std::string LeaderboardSlot::ProfileIconPath(const std::string& url) {
    // An empty name gives "Profile Icons/icono-trivo-01"; any other name is appended to the folder
    // unchanged.
    return std::string(kIconFolder) + (url.empty() ? kDefaultIcon : url);
}

void LeaderboardSlot::SetProfilePicture(const std::string& url) {
    ERR_FAIL_NULL(portraitImage);
    portraitImage->sprite = engine::Resources::Load(ProfileIconPath(url));
    // An Image without a sprite draws a plain rectangle; an unknown icon shows nothing instead.
    portraitImage->SetEnabled(portraitImage->sprite != nullptr);
}

void LeaderboardSlot::ResetSlot() {
    if (loadingSweep) loadingSweep->SetActive(true);
}

}  // namespace game
