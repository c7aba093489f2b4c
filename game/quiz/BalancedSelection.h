#pragma once
// The balanced selection of a game's questions: round-robin over the ten categories, in the order
// given, taking each category's questions in bank order, until `total` are taken or every
// category is used up. A question's category is compared after `normalize` (accents removed);
// questions of other categories never enter. Generic over the record so that it needs only a
// `category` text member.
#include <cstddef>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace game {

template <class Question>
[[nodiscard]] std::vector<Question> BuildBalancedSelection(const std::vector<Question>& bank,
                                                           std::span<const std::string> categories, int total,
                                                           const std::function<std::string(const std::string&)>& normalize) {
    std::vector<std::deque<const Question*>> groups;
    for (const std::string& name : categories) {
        std::deque<const Question*> group;
        for (const Question& q : bank)
            if (normalize(q.category) == name) group.push_back(&q);
        if (!group.empty()) groups.push_back(std::move(group));
    }
    std::vector<Question> out;
    size_t remaining = 0;
    for (auto& g : groups) remaining += g.size();
    for (size_t i = 0; static_cast<int>(out.size()) < total && remaining > 0; i = (i + 1) % groups.size()) {
        auto& group = groups[i];
        if (group.empty()) continue;
        out.push_back(*group.front());
        group.pop_front();
        --remaining;
    }
    return out;
}

}  // namespace game
