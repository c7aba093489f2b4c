#pragma once
// One question of the question service. The second wrong answer's member is spelt "worngTwo" on
// the wire; SubTipo, Dificultad and ID are carried only.
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct Questions {
    std::string question;
    std::string right;
    std::string wrong;
    std::string worngTwo;
    std::string wrongThree;
    std::string category;  // empty: shown as "Categoria"
    std::string SubTipo;
    std::string Dificultad;
    std::string ID;

    static constexpr const char* kDefaultCategory = "Categoria";
    // The category as shown: "Categoria" when the record has none.
    [[nodiscard]] std::string DisplayCategory() const {
        return category.empty() ? kDefaultCategory : category;
    }
};
JSON_RECORD(Questions, question, right, wrong, worngTwo, wrongThree, category, SubTipo, Dificultad, ID)

}  // namespace game
