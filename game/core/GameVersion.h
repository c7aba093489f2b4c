#pragma once
// The newest published version (title data "GameVersion"), dotted numbers such as "1.2.3".
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct GameVersion {
    std::string iOSVersion;
    std::string AndroidVersion;  // every platform other than iOS
    std::string PopupTitle;
    std::string PopupDesc;
};
JSON_RECORD(GameVersion, iOSVersion, AndroidVersion, PopupTitle, PopupDesc)

}  // namespace game
