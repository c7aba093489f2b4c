#pragma once
// One page of the question bank, a plain JSON object (not wrapped in "Items"). Decode it with
// engine::JsonHelper::Decode<QuestionsSerializable>, whose fast path reads a large page in a few
// milliseconds.
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "game/core/Questions.h"

namespace game {

struct QuestionsSerializable {
    int total = 0;
    int totalPages = 0;
    int currentPage = 0;
    std::string nextPage;
    std::string prevPage;
    std::vector<Questions> questions;
};
JSON_RECORD(QuestionsSerializable, total, totalPages, currentPage, nextPage, prevPage, questions)

}  // namespace game
