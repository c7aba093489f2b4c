/*
 * Passes a picture and a title to one selector item's widgets and hands the picture back; an
 * unassigned widget is skipped, and GetImage then yields nullptr.
 */
#include "game/leaderboards/ChallengeLeaderboardButton.h"

#include <utility>

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace game {

void ChallengeLeaderboardButton::SetImage(engine::TexturePtr picture) {
    if (rawImage) rawImage->texture = std::move(picture);
}

void ChallengeLeaderboardButton::SetName(const std::string& text) {
    if (titleText) titleText->SetText(text);
}

engine::TexturePtr ChallengeLeaderboardButton::GetImage() const {
    return rawImage ? rawImage->texture : nullptr;
}

}  // namespace game
