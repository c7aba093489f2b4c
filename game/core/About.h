#pragma once
// The about text (title data "AcercaDe").
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct About {
    std::string Acerca;
};
JSON_RECORD(About, Acerca)

}  // namespace game
