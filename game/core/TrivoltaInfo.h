#pragma once
// The main game's texts (title data "InfoTrivolta").
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct TrivoltaInfo {
    std::string Descripcion;
    std::string Info;
};
JSON_RECORD(TrivoltaInfo, Descripcion, Info)

}  // namespace game
