#pragma once
// One home banner (title data "Banner"): its picture and the link opened when it is tapped.
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct BannerInfo {
    std::string LinkBanner;
    std::string URLBanner;
};
JSON_RECORD(BannerInfo, LinkBanner, URLBanner)

}  // namespace game
