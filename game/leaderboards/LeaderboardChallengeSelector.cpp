/*
 * Builds the items from the cached challenge list and drives the board from them. Start, the
 * refresh event and, until the list has been read once, each frame's Update lead to Populate,
 * which replaces the items and settles the choice through Choose. A tap goes through Select, which
 * calls the same Choose and then fetches. buttons and names_ run in parallel, index by index, and
 * selected keeps the chosen name across rebuilds, so a choice survives as long as its name is
 * listed.
 */
#include "game/leaderboards/LeaderboardChallengeSelector.h"

#include "engine/core/Guard.h"
#include "engine/core/LayoutLink.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Challenges.h"
#include "game/core/GameEvents.h"
#include "game/core/ImageDownloader.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/TitleDataKeys.h"
#include "game/leaderboards/ChallengeLeaderboardButton.h"
#include "game/leaderboards/LeaderboardChallenges.h"

namespace game {

namespace {

const std::string* CachedChallenges() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataTitle()) return nullptr;
    return context->DataTitle()->Find(TitleDataKeys::kChallenges);
}

}  // namespace

void LeaderboardChallengeSelector::Awake() {
    onRefresh_ = GameEvents::OnRefreshUI.Connect<&LeaderboardChallengeSelector::Populate>(this);
}

void LeaderboardChallengeSelector::Update() {
    if (!populated_) Populate();
}

void LeaderboardChallengeSelector::Populate() {
    const std::string* list = CachedChallenges();
    ERR_FAIL_NULL(container);
    ERR_FAIL_NULL(buttonPrefab);
    // No list yet leaves populated_ false, so Update tries again on the next frame, and items
    // already on view stay.
    if (!list) return;
    // Set before the list is read, so a list without any leaderboard also ends the polling in
    // Update.
    populated_ = true;
    for (auto* button : buttons) engine::Destroy(button->gameObject());
    buttons.clear();
    names_.clear();

    for (const auto& challenge : engine::JsonHelper::FromJson<Challenges>(*list)) {
        if (!challenge.TieneLeaderboard) continue;
        auto* item = engine::Instantiate(buttonPrefab, container);
        auto* button = item ? item->GetComponent<ChallengeLeaderboardButton>() : nullptr;
        if (!button) continue;
        button->SetName(challenge.Nombre);
        if (button->buttonChallenge)
            button->buttonChallenge->onClick.AddListener(
                engine::Guard(this, [this, name = challenge.Nombre] { Select(name); }));
        auto* images = Singleton::Instance() ? Singleton::Instance()->ImageManager() : nullptr;
        if (images && !challenge.LinkIconoDesafio.empty())
            images->LoadImage(
                challenge.LinkIconoDesafio,
                engine::Guard(button, [this, button, name = challenge.Nombre](engine::TexturePtr picture) {
                    button->SetImage(picture);
                    // The download may finish after another tap, so the board takes the picture
                    // only while this name is still the chosen one.
                    if (name == selected && board) board->SetChallengeShowup(name, picture);
                }));
        buttons.push_back(button);
        names_.push_back(challenge.Nombre);
    }

    const bool any = !buttons.empty();
    if (emptyState) emptyState->SetActive(!any);
    if (boardView) boardView->SetActive(any);
    if (!any) {
        selected.clear();
        return;
    }
    const std::string choice = Find(selected) ? selected : names_.front();
    // Compared before Choose overwrites selected. With "B" selected and a new list of A and C,
    // choice is "A" and changed is true; with B still listed, nothing is fetched.
    const bool changed = choice != selected;
    Choose(choice);
    // A new choice on view is a new board on view; an unchanged one is already shown, and a hidden
    // one is fetched by LeaderboardRefresh when it comes into view.
    if (changed && isActiveAndEnabled() && board) board->UpdateLeaderboard(choice);
}

ChallengeLeaderboardButton* LeaderboardChallengeSelector::Find(const std::string& challengeName) const {
    // names_[i] belongs to buttons[i]; of two items with the same name the first is returned.
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == challengeName) return buttons[i];
    return nullptr;
}

void LeaderboardChallengeSelector::Select(const std::string& challengeName) {
    if (!Choose(challengeName) || !board) return;
    board->UpdateLeaderboard(challengeName);
}

bool LeaderboardChallengeSelector::Choose(const std::string& challengeName) {
    auto* chosen = Find(challengeName);
    if (!chosen) return false;
    selected = challengeName;
    for (auto* button : buttons)
        if (button->buttonChallenge)
            if (auto* face = button->buttonChallenge->gameObject()->GetComponent<engine::Image>())
                face->color = button == chosen ? selectedColor : normalColor;
    // Without a board the choice is still made, so the result is true and Select checks board
    // itself.
    ERR_FAIL_NULL_V(board, true);
    board->SetChallengeShowup(challengeName, chosen->GetImage());
    board->SetChallengeButtons(challengeName);
    return true;
}

void LeaderboardChallengeSelector::Refresh() {
    if (board && !selected.empty()) board->UpdateLeaderboard(selected);
}

}  // namespace game
