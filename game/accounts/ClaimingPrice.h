#pragma once
// The claim screen of a prize: its description and, by "TipoDePremio", the QR picture ("QR",
// downloaded once, with a sweep while it loads), the coupon sentence ("Cupon") or the panel that asks
// for further data (any other kind). Without "TipoDePremio" only the description changes.
#include <string>

#include "engine/core/Component.h"
#include "services/backend/BackendRecords.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ClaimingPrice : public engine::Component {
  public:
    engine::Text* descriptionText = nullptr;
    engine::Text* cuponText = nullptr;
    engine::Image* qrPhoto = nullptr;
    engine::GameObject* completeInfo = nullptr;
    engine::GameObject* close = nullptr;
    engine::GameObject* sweep = nullptr;

    void SetClaim(const services::ItemInstance& item);

  private:
    void DownloadQr(const std::string& url);
    std::string shownQr_;
};

}  // namespace game
