#pragma once
// One periodic ticket reset (title data "ResetTime"); the main game's entry has Desafio "Trivolta".
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct ResetTimeInfo {
    std::string Desafio;
    int Dia = 0;  // 0 = Sunday to 6 = Saturday, device-local
    int Hora = 0;
    int Min = 0;
    int Seg = 0;
    int TotalDiasHastaElReset = 0;
};
JSON_RECORD(ResetTimeInfo, Desafio, Dia, Hora, Min, Seg, TotalDiasHastaElReset)

}  // namespace game
