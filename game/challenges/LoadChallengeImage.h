#pragma once
// The end-of-challenge picture: when created, downloads the selected challenge's end picture
// (challengeInfo.texture) with a plain GET. A connection or HTTP error is tried again at once, five
// times at most (six requests in all); after that it gives up silently and the shimmer stays.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class RawImage;
}  // namespace engine

namespace game {

struct ChallengeInformation;

class LoadChallengeImage : public engine::Component {
  public:
    static constexpr int kMaxRetries = 5;

    engine::RawImage* image = nullptr;
    engine::GameObject* sweep = nullptr;
    // The current settings when not set.
    ChallengeInformation* challengeInfo = nullptr;
    int retry = 0;

    void Start() override;

  private:
    void Download();
};

}  // namespace game
