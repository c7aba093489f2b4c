/*
 * Game events trigger the two player-data loads, while the question pages start downloading from
 * Awake without waiting for sign-in. Each back-end call passes a success and a failure handler;
 * most failures call the same method again through a back-off kept for that kind of request. A
 * question page travels from DownloadPage to OnPageResponse, then to a worker for disk and
 * decoding, and back to the main thread in OnPageDecoded. Component state is changed on the main
 * thread only, so the members need no lock.
 */
#include "game/core/UserData.h"

#include <algorithm>
#include <utility>

#include "engine/core/Guard.h"
#include "engine/core/MainThread.h"
#include "engine/json/JsonHelper.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "engine/net/ResponseCache.h"
#include "game/core/ClientSettings.h"
#include "game/core/GameEvents.h"
#include "game/core/QuestionsSerializable.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

using nlohmann::json;

namespace {
// Callers need gameBackend to be set. LoadUserData reads the pointer itself, because it has to
// give up quietly when there is none.
services::GameBackend& Backend() {
    return *services::Services::Get().gameBackend;
}
}  // namespace

void UserData::Awake() {
    // Both events drive both loads, which makes four connections; they last until OnDestroy clears
    // the list.
    for (const auto* sink : {&GameEvents::OnLoadBackend, &GameEvents::OnRefreshUserData}) {
        subscriptions_.push_back(sink->Connect<&UserData::LoadUserData>(this));
        subscriptions_.push_back(sink->Connect<&UserData::LoadUserInternalData>(this));
    }
    // Pages are numbered from 1, as in the service's URL; OnPageResponse subtracts 1 to index the
    // back-offs.
    for (int page = 1; page <= kQuestionPages; ++page) DownloadPage(page);
}

// The order matters: connections go first so that no event starts new work, then open requests are
// cancelled, and last the workers are waited for, so none outlives the component.
void UserData::OnDestroy() {
    subscriptions_.clear();
    for (auto id : inFlight_) engine::Http::Transport().Cancel(id);
    inFlight_.clear();
    for (auto& d : decoders_) d.wait();
    decoders_.clear();
}

void UserData::LoadUserData() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend || !backend->IsSignedIn()) return;
    backend->FetchAccountInfo(engine::Guard(this,
                                            [this](const std::optional<services::AccountInfo>& info) {
                                                // An answer without account information still counts
                                                // as a success: the back-off starts afresh and the
                                                // previous Data stays.
                                                userDataBackoff_.Reset();
                                                if (!info) {
                                                    engine::Log::Info("UserData not found");
                                                    return;
                                                }
                                                Data = *info;
                                            }),
                              engine::Guard(this, [this](const services::Error& error) {
                                  userDataBackoff_.Retry(engine::Guard(this, [this] { LoadUserData(); }));
                                  engine::Log::Error("Error retrieving UserData: " + error.ToString());
                              }));
}

void UserData::LoadUserInternalData() {
    Backend().CallServerFunction(
        "GetUserInternalData", nullptr,
        engine::Guard(this,
                      [this](const json& result) {
                          internalDataBackoff_.Reset();
                          // An answer of another shape leaves the previous InternalData in place.
                          // The new map is built aside and moved in whole, so keys the server no
                          // longer sends disappear.
                          if (!result.is_object()) return;
                          std::map<std::string, json> data;
                          for (auto& [key, value] : result.items()) data.emplace(key, value);
                          InternalData = std::move(data);
                      }),
        engine::Guard(this, [this](const services::Error&) {
            internalDataBackoff_.Retry(engine::Guard(this, [this] { LoadUserInternalData(); }));
        }));
}

// The name and OnSuccess are captured by value because a repeat may run long after the caller has
// returned. OnSuccess runs after the attempt that succeeds, not after failed ones.
void UserData::AddTicket(const std::string& leaderboardname, std::function<void()> OnSuccess) {
    Backend().CallServerFunction(
        "AddTicketReward", json{{"Leaderboardname", leaderboardname}},
        engine::Guard(this,
                      [this, OnSuccess](const json&) {
                          ticketBackoff_.Reset();
                          if (OnSuccess) OnSuccess();
                      }),
        engine::Guard(this, [this, leaderboardname, OnSuccess](const services::Error&) {
            ticketBackoff_.Retry(engine::Guard(
                this, [this, leaderboardname, OnSuccess] { AddTicket(leaderboardname, OnSuccess); }));
        }));
}

void UserData::UpdateInternalValue(const std::string& key, const std::string& value,
                                   std::function<void()> OnSuccess) {
    // Counted once per write, not per attempt: repeats go to SendInternalValue and skip this line.
    // A write that fails twice and then succeeds takes the count from 0 to 1, holds it there
    // through both repeats, and brings it back to 0.
    ++pendingInternalWrites_;
    SendInternalValue(key, value, std::move(OnSuccess));
}

void UserData::SendInternalValue(const std::string& key, const std::string& value,
                                 std::function<void()> OnSuccess) {
    Backend().CallServerFunction(
        "UpdateInternalData", json{{"idKey", key}, {"idValue", value}},
        engine::Guard(this,
                      [this, OnSuccess](const json&) {
                          internalValueBackoff_.Reset();
                          // Lowered before the callback, so OnSuccess already sees
                          // InternalWritePending() as false when no other write is under way.
                          --pendingInternalWrites_;
                          if (OnSuccess) OnSuccess();
                      }),
        engine::Guard(this, [this, key, value, OnSuccess](const services::Error&) {
            internalValueBackoff_.Retry(engine::Guard(
                this, [this, key, value, OnSuccess] { SendInternalValue(key, value, OnSuccess); }));
        }));
}

void UserData::GetUserInventory(const std::string& key, std::function<void(int)> OnSuccess) {
    Backend().FetchInventory(engine::Guard(this,
                                           [this, key, OnSuccess](const services::Inventory& inventory) {
                                               inventoryBackoff_.Reset();
                                               // Raised before the key is looked up, so subscribers
                                               // get the inventory even when it lacks the currency,
                                               // and get it before OnSuccess runs.
                                               OnInventory.Raise(inventory);
                                               auto it = inventory.VirtualCurrency.find(key);
                                               if (it != inventory.VirtualCurrency.end() && OnSuccess)
                                                   OnSuccess(it->second);
                                           }),
                             engine::Guard(this, [this, key, OnSuccess](const services::Error&) {
                                 inventoryBackoff_.Retry(engine::Guard(
                                     this, [this, key, OnSuccess] { GetUserInventory(key, OnSuccess); }));
                             }));
}

// Only the success path is bound to this component's life. The fail handler can still run after
// the component is gone, so it must not rely on it.
void UserData::FetchInventory(std::function<void(const services::Inventory&)> ok,
                              std::function<void(const services::Error&)> fail) {
    Backend().FetchInventory(engine::Guard(this,
                                           [this, ok](const services::Inventory& inventory) {
                                               OnInventory.Raise(inventory);
                                               if (ok) ok(inventory);
                                           }),
                             [fail](const services::Error& error) {
                                 if (fail) fail(error);
                             });
}

// Without fetched account information a blank record is created to hold the name, so a present
// Data does not prove that a fetch succeeded. The next successful LoadUserData replaces the whole
// record.
void UserData::CacheDisplayName(const std::string& name) {
    if (!Data) Data = services::AccountInfo{};
    Data->TitleDisplayName = name;
}

void UserData::CacheAvatarUrl(const std::string& url) {
    if (!Data) Data = services::AccountInfo{};
    Data->TitleAvatarUrl = url;
}

// With key "k", {"k": {"Value": "7"}} gives "7", while {"k": {"Value": 7}} gives an empty string
// because the number is not converted. Callers cannot tell a missing key from a stored empty text.
std::string UserData::ReadInternalValue(const json& internalData, const std::string& key) {
    if (!internalData.is_object()) return {};
    auto member = internalData.find(key);
    if (member == internalData.end() || !member->is_object()) return {};
    auto value = member->find("Value");
    if (value == member->end() || !value->is_string()) return {};
    return value->get<std::string>();
}

std::string UserData::InternalValue(const std::string& key) const {
    if (!InternalData) return {};
    auto it = InternalData->find(key);
    if (it == InternalData->end()) return {};
    // The entry is wrapped again as a one-member object so that both readers share the same shape
    // checks.
    return ReadInternalValue(json{{key, it->second}}, key);
}

std::optional<std::vector<Questions>> UserData::DecodeQuestionPage(const std::string& body) {
    auto page = engine::JsonHelper::Decode<QuestionsSerializable>(body);
    if (!page) return std::nullopt;
    return std::move(page->questions);
}

std::string UserData::QuestionPageUrl(int page) {
    const std::string base = ClientSettings::Get().QuestionServiceBase();
    if (base.empty()) return {};
    // Page 2 gives the base followed by "public/questions?limit=10000&page=2". No separator is
    // inserted, so the configured base must end with its own slash.
    return base + "public/questions?limit=" + std::to_string(kQuestionPageLimit) +
           "&page=" + std::to_string(page);
}

void UserData::DownloadPage(int page, bool revalidate) {
    const std::string url = QuestionPageUrl(page);
    // No repeat is scheduled here, since an unset address is not a passing failure.
    if (url.empty()) {
        engine::Log::Warning("No question service configured; the question bank stays empty");
        return;
    }
    auto request = engine::HttpRequest::Get(url);
    // A bank kept from an earlier start is only asked about: an unchanged one comes back as a 304
    // of a few hundred bytes instead of megabytes.
    const std::string tag =
        revalidate ? engine::ResponseCache::ForApp().Validate(PageKey(page), request) : "";
    // The handler is built before Send returns the id, so it reads the id through this shared
    // pointer. That relies on the answer being delivered after the id has been stored.
    auto id = std::make_shared<engine::HttpRequestId>(0);
    *id = engine::Http::Transport().Send(
        std::move(request), engine::Guard(this, [this, page, id, tag](const engine::HttpResponse& response) {
            std::erase(inFlight_, *id);
            OnPageResponse(page, response, tag);
        }));
    inFlight_.push_back(*id);
}

std::string UserData::PageKey(int page) {
    return "questions-page-" + std::to_string(page);
}

void UserData::OnPageResponse(int page, const engine::HttpResponse& response, const std::string& tag) {
    // Each page has its own back-off, so one failing page does not lengthen the delays of the
    // others.
    auto& backoff = pageBackoff_[static_cast<size_t>(page - 1)];
    if (!response.ok()) {
        backoff.Retry(engine::Guard(this, [this, page] { DownloadPage(page); }));
        engine::Log::Error("Error: " + response.error);
        return;
    }
    backoff.Reset();
    const bool unchanged = response.status == 304;
    if (!unchanged) engine::Log::Debug("Response: " + response.body);  // megabytes: not at the default level
    // Numbers are given out only to successful answers. A failing page holds none, so it cannot
    // keep finished pages waiting; it joins the order when it finally arrives.
    const long sequence = nextSequence_++;
    auto done = engine::Guard(this, [this, sequence](std::optional<std::vector<Questions>> questions) {
        OnPageDecoded(sequence, std::move(questions));
    });
    // The number already taken must be released, or every later page would wait for it in decoded_
    // for good. The new download takes a fresh number when it completes.
    auto again = engine::Guard(this, [this, page, sequence] {
        // The kept copy is gone: this page's slot stays empty and a full download follows.
        OnPageDecoded(sequence, std::nullopt, false);
        DownloadPage(page, false);
    });
    // Drops the futures of finished workers without blocking, so the list does not grow with each
    // download. Running ones must stay: destroying a future from std::async waits for its task.
    std::erase_if(decoders_, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // Disk and decoding stay off the main thread.
    decoders_.push_back(std::async(
        std::launch::async, [response, unchanged, tag, key = PageKey(page), done, again]() mutable {
            const auto cache = engine::ResponseCache::ForApp();
            std::optional<std::string> body;
            if (unchanged) {
                body = cache.Body(key, tag);
                // Posted rather than called, because it changes decoded_ and starts a request,
                // both main-thread work.
                if (!body) return engine::MainThread::Post(again);
            } else {
                // The response is kept before the next line moves its body away.
                cache.Keep(key, response);
                body = std::move(response.body);
            }
            auto questions = DecodeQuestionPage(*body);
            engine::MainThread::Post(
                [done, questions = std::move(questions)]() mutable { done(std::move(questions)); });
        }));
}

// Holds results that finish early. If number 1 is decoded before number 0, it waits, as the search
// for 0 finds nothing; when 0 arrives the loop appends 0, then 1, and leaves nextToAppend_ at 2.
void UserData::OnPageDecoded(long sequence, std::optional<std::vector<Questions>> questions, bool complain) {
    decoded_[sequence] = std::move(questions);
    for (auto it = decoded_.find(nextToAppend_); it != decoded_.end(); it = decoded_.find(nextToAppend_)) {
        if (it->second) {
            // The published bank is never changed in place: a copy is extended and swapped in. A
            // reference from questions() can dangle after the swap, so code that keeps the bank
            // longer needs a snapshot.
            auto bank = std::make_shared<std::vector<Questions>>(*questions_);
            bank->insert(bank->end(), std::make_move_iterator(it->second->begin()),
                         std::make_move_iterator(it->second->end()));
            questions_ = std::move(bank);
        } else if (complain) {
            engine::Log::Error("Question page could not be decoded; it is dropped");
        }
        decoded_.erase(it);
        // Advances for a dropped page as well, so a page that could not be decoded does not block
        // its successors.
        ++nextToAppend_;
    }
}

}  // namespace game
