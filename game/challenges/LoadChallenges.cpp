/*
 * Builds the challenge list from title data and carries an opened challenge through its pop-up to
 * play or call to action. Start fetches the challenge clock, whose answer sets currentTime and
 * runs LoadChallenge; that build sorts the entries, compares stored cooldown ends with currentTime
 * and binds clicks to OpenChallenge. The pop-up's buttons then lead to PlayChallenge, WebAction or
 * VideoAction, which write flags to the player's internal data that the next build reads back. A
 * UI refresh starts the cycle again through ReloadChallenges, so the clock has to arrive before
 * cooldowns are judged.
 */
#include "game/challenges/LoadChallenges.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "engine/net/PictureDownload.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "game/ads/PlayVideoAd.h"
#include "game/challenges/CallToActionText.h"
#include "game/challenges/ChallengeButton.h"
#include "game/challenges/ChallengeClock.h"
#include "game/challenges/ChallengeMainMenuIcons.h"
#include "game/challenges/ChallengeMenu.h"
#include "game/challenges/ChallengeStartReport.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/GameEvents.h"
#include "game/core/ImageDownloader.h"
#include "game/core/OpenLink.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/TitleDataKeys.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "game/tickets/SetPlay.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"
#include "services/backend/GameBackend.h"

namespace game {
namespace {

UIManager* Manager() {
    auto* context = Singleton::Instance();
    return context ? context->UIManager() : nullptr;
}

UserData* Data() {
    auto* context = Singleton::Instance();
    return context ? context->DataUser() : nullptr;
}

void Track(const std::string& name) {
    if (auto* analytics = services::Services::Get().analytics) analytics->LogEvent(name);
}

// Passed as the success callback of writes that change what the screens show. The two data
// refreshes are raised ahead of the UI one.
void RaiseRefreshes() {
    GameEvents::RefreshTitleData();
    GameEvents::RefreshUserData();
    GameEvents::RefreshUI();
}

// A stored whole number; nullopt for anything else (the back end only stores digits).
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it can't use, so "12a" is caught by rest != end.
    // Empty text and values too large for T come back as errors, which lets callers treat a
    // missing key like a bad one with value_or(0).
    auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end) return std::nullopt;
    return value;
}

}  // namespace

// Raises the loading screen before the first clock request; LoadChallenge takes it down at the end
// of a completed build.
void LoadChallenges::Awake() {
    if (auto* manager = Manager()) manager->SetScreen(ScreenType::Loading, true, 0);
}

void LoadChallenges::Start() {
    GetCurrentTime();
    // Held as a scoped connection, so the handler is disconnected when this component goes away.
    onRefresh_ = GameEvents::OnRefreshUI.Connect<&LoadChallenges::ReloadChallenges>(this);
}

ChallengeInformation& LoadChallenges::Info() const {
    return infoChallenge ? *infoChallenge : ChallengeInformation::Challenge();
}

void LoadChallenges::GetCurrentTime() {
    ChallengeClock::Fetch(engine::Guard(this, [this](const engine::DateTime& time) {
        currentTime = time;
        LoadChallenge();
    }));
}

void LoadChallenges::ReloadChallenges() {
    // The old buttons stay until the new ones are built, when the clock arrives: a list emptied
    // meanwhile would show the challenges vanishing for a round trip.
    for (auto* button : currChallenges) stale_.push_back(button->gameObject());
    // Emptied here because LoadChallenge appends to both lists. The objects themselves now wait in
    // stale_ for DropStaleButtons.
    currChallenges.clear();
    challengesCD.clear();
    GetCurrentTime();
}

void LoadChallenges::DropStaleButtons() {
    for (engine::GameObject* object : stale_) engine::Destroy(object);
    stale_.clear();
}

void LoadChallenges::GetCooldowns(bool canLoad) {
    if (canLoad) LoadChallenge();
}

// Rebuilds the whole list from title data, judging cooldowns against currentTime, which must
// therefore be set first. Without a signed-in back end or a challenge list it returns before
// touching anything, so the buttons on screen stay.
void LoadChallenges::LoadChallenge() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend || !backend->IsSignedIn()) return;
    auto* context = Singleton::Instance();
    const std::string* list =
        context && context->DataTitle() ? context->DataTitle()->Find(TitleDataKeys::kChallenges) : nullptr;
    if (!list) return;
    // Comes after the checks above: from here on new buttons replace the old ones.
    DropStaleButtons();
    challenges = engine::JsonHelper::FromJson<Challenges>(*list);
    // Stable, so challenges of equal Priority keep their order from the title data.
    std::stable_sort(challenges.begin(), challenges.end(),
                     [](const Challenges& a, const Challenges& b) { return a.Priority < b.Priority; });

    int index = 0;
    for (const Challenges& challenge : challenges) {
        // Skipped before index is advanced, so a switched-off challenge takes up no icon slot: if
        // the first of five is "no", the other four get slots 0 to 3.
        if (challenge.Prendido == "no") continue;
        engine::GameObject* object =
            challengeButton ? engine::Instantiate(challengeButton, container) : nullptr;
        auto* button = object ? object->GetComponent<ChallengeButton>() : nullptr;
        if (!button) {
            engine::Log::Error("Challenge list button template has no ChallengeButton");
            return;
        }
        currChallenges.push_back(button);
        button->SetChallengeName(challenge.Nombre);
        // The callback is guarded by the button, not by this component, because a rebuild can
        // destroy the button while its picture is still downloading.
        if (context->ImageManager())
            context->ImageManager()->DownloadImage(
                challenge.LinkImagenMarca, engine::Guard(button, [button](engine::TexturePtr texture) {
                    button->SetChallengeImage(std::move(texture));
                }));

        bool coolDown = false;
        // An empty value means no cooldown was ever stored; the challenge is then simply available
        // and no flags are touched.
        const std::string end = CoolDowns(challenge.Id + "CD");
        if (!end.empty()) {
            const auto endSeconds = ParseWhole<int64_t>(end);
            if (!endSeconds) engine::Log::Warning("Challenge cooldown is not a number: " + challenge.Id);
            // Seconds left on the cooldown: a stored end of 5000 at clock time 4400 leaves 600. An
            // unreadable end gives 0 and so counts as run out, which keeps a bad value from
            // locking the challenge.
            const double remaining =
                endSeconds ? static_cast<double>(*endSeconds) - ConvertToUnixTimestamp(currentTime) : 0;
            if (remaining <= 0) {
                // The cooldown has run out: the marker announces it, and both flags go back to "0"
                // so that the challenge and its call-to-action reward can be used again. These
                // writes carry no callback, so they don't raise the refreshes that would start
                // another rebuild.
                ShowMarker();
                AddChallengeKey(challenge.Id + "CDButton");
                AddChallengeKey(challenge.Id);
            } else if (ParseWhole<int>(CoolDowns(challenge.Id)).value_or(0) != 1) {
                // An end in the future does not block by itself. Without the played flag at "1"
                // the challenge still counts as available.
                button->FrameOn();
                // Challenges past the fourth have no icon to highlight, so the general marker
                // stands in for it.
                if (index >= kIconSlots)
                    ShowMarker();
                else if (index < static_cast<int>(icons.size()) && icons[index])
                    icons[index]->FrameOn();
            } else {
                // Cooling needs both a future end and the played flag. The button is remembered so
                // that it can be moved behind the available ones after the loop.
                coolDown = true;
                challengesCD.push_back(button);
                button->FrameOff(static_cast<float>(remaining));
                if (index < kIconSlots && index < static_cast<int>(icons.size()) && icons[index])
                    icons[index]->FrameOff(static_cast<float>(remaining));
            }
        }
        if (index < kIconSlots) {
            DownloadImageIcon(challenge.LinkIconoDesafio, index);
            // The icon gets the same click action as the list button, including the cooldown
            // state.
            if (index < static_cast<int>(icons.size()) && icons[index])
                SetChallenge(challenge, icons[index]->playChallenge, coolDown);
        }
        SetChallenge(challenge, button->currButton, coolDown);
        ++index;
    }
    // Moving them to the end one after another keeps their own order: with A and C cooling, A B C
    // D becomes B C D A and then B D A C.
    for (auto* button : challengesCD) button->transform()->SetAsLastSibling();
    if (auto* manager = Manager()) manager->SetScreen(ScreenType::Loading, false, 0);
}

void LoadChallenges::ShowMarker() {
    if (notifification) notifification->SetActive(true);
}

void LoadChallenges::DownloadImageIcon(const std::string& MediaUrl, int index) {
    if (index < 0 || MediaUrl.empty()) return;
    // Grown on demand, with one back-off per slot, so failures of one icon do not affect the waits
    // of another. The unique_ptr keeps a Backoff at the same address when the vector grows.
    if (static_cast<int>(iconRetry_.size()) <= index) iconRetry_.resize(static_cast<size_t>(index) + 1);
    if (!iconRetry_[static_cast<size_t>(index)])
        iconRetry_[static_cast<size_t>(index)] = std::make_unique<engine::Backoff>();
    engine::DownloadPicture(engine::Http::Transport(), MediaUrl,
                            engine::Guard(this, [this, MediaUrl, index](const engine::HttpResponse& response,
                                                                        engine::TexturePtr picture) {
                                auto& retry = *iconRetry_[static_cast<size_t>(index)];
                                if (!response.ok()) {
                                    // Asks for the same address and slot again, without a limit on
                                    // attempts; a success resets the slot's back-off.
                                    retry.Retry(engine::Guard(this, [this, MediaUrl, index] {
                                        DownloadImageIcon(MediaUrl, index);
                                    }));
                                    return;
                                }
                                retry.Reset();
                                const auto slot = static_cast<size_t>(index);
                                // One download serves both icon sets, so the picture is handed
                                // over by copy. Either set may have fewer entries than the slot
                                // number.
                                if (slot < icons.size() && icons[slot])
                                    icons[slot]->SetChallengeImage(picture);
                                if (slot < iconsTutorial.size() && iconsTutorial[slot])
                                    iconsTutorial[slot]->SetChallengeImage(picture);
                            }));
}

void LoadChallenges::SetChallenge(const Challenges& challenge, engine::Button* button, bool coolDown) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    // Captures a copy of the challenge, because the vector it came from is replaced on the next
    // build. coolDown is likewise the state at build time, not at the click.
    button->onClick.AddListener(
        engine::Guard(this, [this, challenge, coolDown] { OpenChallenge(challenge, coolDown); }));
}

// Fills the selected-challenge settings and the shared pop-up. The settings are written first, so
// they are in place even when no pop-up is attached.
void LoadChallenges::OpenChallenge(const Challenges& challenge, bool coolDown) {
    Info().SetFrom(challenge);
    if (auto* manager = Manager()) manager->SetPopUp(PopUpType::PlayChallenge, true, 0.1f);
    auto* menu = challengeScreen;
    if (!menu) return;
    menu->SetTimer(challenge.HoraDeFinalizacion, challenge.DesafioFinaliza);
    menu->SetChallengeName(engine::Utf8::ToUpper(challenge.Nombre));
    menu->SetChallengeDescription(challenge.DescripcionDesafio);
    menu->SetImage(challenge.LinkImagenAdentroDesafio);
    Track("Preview Vista: " + challenge.Nombre);
    if (menu->play) {
        // The pop-up is reused for all challenges; without clearing, the click would also start
        // those opened earlier.
        menu->play->onClick.RemoveAllListeners();
        menu->play->onClick.AddListener(engine::Guard(this, [this, challenge] { PlayChallenge(challenge); }));
    }
    if (challenge.LinkWeb.empty()) {
        menu->SetPlayButtonOnly();
    } else {
        // A missing or unreadable flag counts as 0, so the reward is still open.
        const bool taken = ParseWhole<int>(CoolDowns(challenge.Id + "CDButton")).value_or(0) == 1;
        menu->SetButtonText(CallToActionText(challenge.TextoBotonWeb, challenge.RecompensaBotonWeb));
        menu->SetButtonImage(challenge.ImagenBotonWeb);
        engine::Button* web = menu->webButton;
        if (web) web->SetInteractable(!taken);
        menu->SetSecondWebButton();
        if (web) {
            // Cleared ahead of the three cases, so the last one, with no video player, leaves no
            // action of an earlier challenge behind.
            web->onClick.RemoveAllListeners();
            if (challenge.esLinkWeb == "si") {
                web->onClick.AddListener(engine::Guard(this, [this, challenge] { WebAction(challenge); }));
            } else if (playVideo) {
                // The video player keeps the button unusable until the video is ready.
                playVideo->SetVideoInfo(challenge.LinkWeb, challenge.CallToAction, web, taken ? 1 : 0);
                web->onClick.AddListener(engine::Guard(this, [this, challenge] { VideoAction(challenge); }));
            } else {
                web->SetInteractable(false);
                engine::Log::Warning("Call to action video not available: " + challenge.Nombre);
            }
        }
    }
    if (coolDown)
        menu->UnavailableButton();
    else
        menu->AvailableButton();
}

// Records the start and then leaves for the quiz. The cooldown end and the played flag are
// separate writes, and the end follows only once the clock answers; a build treats the challenge
// as cooling when it finds both.
void LoadChallenges::PlayChallenge(const Challenges& challenge) {
    // The reward is staged when the game's score arrives with the tickets the back end paid.
    SetPlay::SetTickets(0);
    AddCooldown(challenge.Id + "CD", challenge.CoolDownDesafioMinutos);
    UpdateInternalValue(challenge.Id, "1", RaiseRefreshes);
    ChallengeStartReport::Send(challenge.Nombre);
    Track("Desafio Jugado: " + challenge.Nombre);
    Track("CloudLinked");
    // Last, since these actions can lead out of the scene this component lives in.
    play.Invoke();
}

// Stores the reward flag first; the ticket, the refreshes and the link follow in the success
// callback.
void LoadChallenges::WebAction(const Challenges& challenge) {
    Track("Call to action Web: " + challenge.Nombre);
    // Disabled at once, so a second tap can't start a second reward while the write is under way.
    if (challengeScreen && challengeScreen->webButton) challengeScreen->webButton->SetInteractable(false);
    if (auto* manager = Manager()) manager->SetPopUp(PopUpType::LoadingData, true, 0);
    const std::string name = challenge.Nombre;
    const std::string link = challenge.LinkWeb;
    // Captures copies of two strings and no this, so the callback can run after this component is
    // gone.
    UpdateInternalValue(challenge.Id + "CDButton", "1", [name, link] {
        if (auto* data = Data()) data->AddTicket(name, [] { GameEvents::RefreshUI(); });
        RaiseRefreshes();
        if (auto* manager = Manager()) manager->SetPopUp(PopUpType::LoadingData, false, 0);
        OpenLink::OpenLinkUrl(link);
    });
    Track("LinkChallenge_Open");
}

void LoadChallenges::VideoAction(const Challenges& challenge) {
    Track("Call to action Video: " + challenge.Nombre);
    if (auto* manager = Manager()) manager->SetPopUp(PopUpType::LoadingData, true, 0);
    if (challengeScreen && challengeScreen->webButton) challengeScreen->webButton->SetInteractable(false);
    Track("AdVideoLink_Open");
    const std::string name = challenge.Nombre;
    // Unlike the web action this callback is guarded, because it uses playVideo, a member of this
    // component.
    UpdateInternalValue(challenge.Id + "CDButton", "1", engine::Guard(this, [this, name] {
                            if (auto* data = Data()) data->AddTicket(name, [] { GameEvents::RefreshUI(); });
                            RaiseRefreshes();
                            if (auto* manager = Manager())
                                manager->SetPopUp(PopUpType::LoadingData, false, 0);
                            if (playVideo) playVideo->StartVideo();
                        }));
}

void LoadChallenges::AddChallengeKey(const std::string& id) {
    UpdateInternalValue(id, "0", {});
}

void LoadChallenges::AddCooldown(const std::string& id, int time) {
    // The fetch must finish even when the play action has already replaced the scene, so it isn't
    // guarded. The token is checked before the one member write, and the rest uses captured
    // values, a static function and the shared player data.
    auto alive = lifetimeToken();
    ChallengeClock::Fetch([this, alive, id, time](const engine::DateTime& now) {
        if (!alive.expired()) currentTime = now;
        // The cooldown is given in minutes and stored in Unix seconds: 60 minutes from 1000 gives
        // 4600.
        const double end = ConvertToUnixTimestamp(now.AddMinutes(time));
        if (auto* data = Data())
            data->UpdateInternalValue(id, std::to_string(static_cast<int64_t>(end)), RaiseRefreshes);
    });
}

void LoadChallenges::AddTicket(const std::string& leaderboardname) {
    if (auto* data = Data()) data->AddTicket(leaderboardname, [] { GameEvents::RefreshUI(); });
}

void LoadChallenges::UpdateInternalValue(const std::string& id, const std::string& time,
                                         std::function<void()> OnSuccess) {
    if (auto* data = Data()) data->UpdateInternalValue(id, time, std::move(OnSuccess));
}

// An empty string stands for no player data; ParseWhole turns it into nullopt, and LoadChallenge
// reads it as no cooldown.
std::string LoadChallenges::CoolDowns(const std::string& id) const {
    auto* data = Data();
    return data ? data->InternalValue(id) : std::string();
}

double LoadChallenges::ConvertToUnixTimestamp(const engine::DateTime& date) {
    return ChallengeClock::ConvertToUnixTimestamp(date);
}

}  // namespace game
