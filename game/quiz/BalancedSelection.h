#pragma once
// The balanced selection of a game's questions: the bank's questions of the given categories, grouped
// by category, each group in random order; then round the categories, from a random one, one question
// of each in turn, until `total` are taken or every group is used up; the taken questions are then
// put in random order. So a game of 10 over ten categories asks one of each, and two games rarely
// share a question. A question's category is compared after `normalize` (accents removed); questions
// of other categories never enter. Generic over the record so that it needs only a `category` text
// member. Draws through engine::Random, which tests seed.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/quiz/AnswerShuffle.h"

namespace game {

// Positions in `bank` of the selected questions, each at most once.
template <class Question>
[[nodiscard]] std::vector<size_t> BalancedIndices(
    const std::vector<Question>& bank, std::span<const std::string> categories, int total,
    const std::function<std::string(const std::string&)>& normalize) {
    std::vector<std::vector<size_t>> groups;
    for (const std::string& name : categories) {
        const std::string wanted = normalize(name);
        std::vector<size_t> group;
        for (size_t i = 0; i < bank.size(); ++i)
            if (normalize(bank[i].category) == wanted) group.push_back(i);
        if (group.empty()) continue;
        ForwardShuffle(group);
        groups.push_back(std::move(group));
    }
    std::vector<size_t> out;
    if (groups.empty()) return out;
    size_t remaining = 0;
    for (auto& g : groups) remaining += g.size();
    std::vector<size_t> next(groups.size(), 0);
    size_t i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(groups.size())));
    for (; static_cast<int>(out.size()) < total && remaining > 0; i = (i + 1) % groups.size()) {
        if (next[i] >= groups[i].size()) continue;
        out.push_back(groups[i][next[i]++]);
        --remaining;
    }
    ForwardShuffle(out);
    return out;
}

template <class Question>
[[nodiscard]] std::vector<Question> BuildBalancedSelection(
    const std::vector<Question>& bank, std::span<const std::string> categories, int total,
    const std::function<std::string(const std::string&)>& normalize) {
    std::vector<Question> out;
    for (size_t i : BalancedIndices(bank, categories, total, normalize)) out.push_back(bank[i]);
    return out;
}

}  // namespace game
