#pragma once
// One slot of the prize screen: the item instance it shows, its title ("TituloDelPremio") and its
// picture ("ImagenPremio"). A failed picture download is repeated up to 5 times in a row (6
// attempts), then the picture stays empty, silently.
#include <string>

#include "engine/core/Component.h"
#include "engine/net/Backoff.h"
#include "engine/ui/Image.h"
#include "services/backend/BackendRecords.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class PriceSlot : public engine::Component {
  public:
    static constexpr int kMaxRetry = 5;
    static constexpr const char* kClaimedSuffix = " - ADQUIRIDO";

    services::ItemInstance item;
    engine::Button* button = nullptr;
    engine::Image* slotImage = nullptr;
    engine::Text* slotPriceName = nullptr;
    // The look of a claimed slot's picture.
    engine::Image::Material grayScale = engine::Image::Material::Grayscale;
    std::string link;
    int retry = 0;

    // Remembers the item, takes its title and picture URL (each only when present) and starts the
    // download; with no URL nothing is downloaded.
    void SetSlot(const services::ItemInstance& newItem);
    void DownloadImage(const std::string& url);
    void GraySlot();

  private:
    engine::Backoff retryWait_{engine::Backoff::kBounded};
};

}  // namespace game
