/*
 * Builds number lists as text and puts them in place of a dropdown's old options.
 */
#include "game/accounts/FillDates.h"

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/ui/Dropdown.h"

namespace game {

namespace {
void Fill(engine::Dropdown* dropdown, int from, int to, int step) {
    if (!dropdown) return;
    std::vector<std::string> texts;
    // Both ends are included and the sign of step picks the end test: 2024 down to 1900 gives 125
    // entries. A step of zero must not be passed.
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) texts.push_back(std::to_string(v));
    dropdown->ClearOptions();
    dropdown->AddOptions(texts);
}
}  // namespace

void FillDates::Start() {
    Fill(yearDropdown, engine::Clock::Now().Year(), 1900, -1);
    Fill(monthDropdown, 1, 12, 1);
    Fill(dayDropdown, 1, 31, 1);
}

}  // namespace game
