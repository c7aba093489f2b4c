#pragma once
// The terms of service (title data "Terms").
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct Terms {
    std::string Terminos;
};
JSON_RECORD(Terms, Terminos)

}  // namespace game
