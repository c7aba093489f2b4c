/*
 * Downloads a picture for the selected challenge and puts it in place of a loading shimmer. Start
 * picks the settings, Download requests the picture, and its callback either calls Download again
 * or shows the result.
 */
#include "game/challenges/LoadChallengeImage.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/net/Http.h"
#include "engine/net/PictureDownload.h"
#include "engine/ui/RawImage.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/CurrentSettings.h"

namespace game {

void LoadChallengeImage::Start() {
    if (!challengeInfo) challengeInfo = CurrentSettings::Get();
    Download();
}

void LoadChallengeImage::Download() {
    if (!challengeInfo || challengeInfo->texture.empty()) return;
    engine::DownloadPicture(
        engine::Http::Transport(), challengeInfo->texture,
        engine::Guard(this, [this](const engine::HttpResponse& response, engine::TexturePtr picture) {
            if (!response.ok()) {
                // Counts failures since the last success: retry goes from 0 to 5, and the sixth
                // failure in a row stops here.
                if (retry <= kMaxRetries - 1) {
                    ++retry;
                    Download();
                }
                return;
            }
            retry = 0;
            if (image && picture) image->texture = std::move(picture);
            if (sweep) sweep->SetActive(false);
        }));
}

}  // namespace game
