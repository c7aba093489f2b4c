#pragma once
// The home screen's sponsor banner (title data "Banner", an array of BannerInfo): each entry's
// picture is asked from the image cache and replaces the banner picture when it arrives; a click
// opens the page of the last entry. Without "Banner" the loading indicator stays and a click does
// nothing.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class Banner : public engine::Component {
  public:
    engine::Image* image = nullptr;
    engine::GameObject* loading = nullptr;
    std::string url;

    void Start() override { GetBannerData(); }

    void GetBannerData();
    // The banner's click: logs "Banner Clicked" and opens `url`, when there is one.
    void OpenUrl();
    void OpenUrl(const std::string& privUrl);
};

}  // namespace game
