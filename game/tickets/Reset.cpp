/*
 * Drives the ticket reset from three back-end calls and a per-frame check. CheckHour loads the
 * schedule, sets loadedCorrectly and asks for the status; GetResetTicketsInfo stores the status
 * moment and sets canReset. Update then compares the clock with that moment, or with the weekly
 * one while no status is held. ResetTickets reads the status again after a success, which lets the
 * countdown move on.
 */
#include "game/tickets/Reset.h"

#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/log/Log.h"
#include "engine/net/Backoff.h"
#include "game/core/GameEvents.h"
#include "game/core/ResetTimeInfo.h"
#include "game/tickets/ResetClock.h"
#include "game/tickets/ResetTicketsTime.h"
#include "game/tickets/SetPlay.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {
namespace {
services::GameBackend* Backend() {
    return services::Services::Get().gameBackend;
}

// "CanReset" holds the decimal text of Unix milliseconds; a number is taken as well.
std::optional<int64_t> ReadCanReset(const nlohmann::json& result) {
    // Expects the shape {"CanReset": {"Value": "1500"}}, which gives 1500. A missing key or
    // another type gives nullopt, which the caller treats as no status yet.
    if (!result.is_object()) return std::nullopt;
    auto entry = result.find("CanReset");
    if (entry == result.end() || !entry->is_object()) return std::nullopt;
    auto value = entry->find("Value");
    if (value == entry->end()) return std::nullopt;
    if (value->is_number_integer()) return value->get<int64_t>();
    if (!value->is_string()) return std::nullopt;
    const std::string& text = value->get_ref<const std::string&>();
    int64_t ms = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // from_chars stops at the first character that does not fit a number, so the end is checked
    // too: "1500ms" parses as 1500 but is rejected here, as are an empty text and a value beyond
    // int64_t.
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning("CanReset is not a number: " + text);
        return std::nullopt;
    }
    return ms;
}
}  // namespace

// Each call has its own back-off, so a success of one does not reset the delay of another that is
// still failing.
Reset::Reset()
    : titleRetry_(std::make_unique<engine::Backoff>()),
      statusRetry_(std::make_unique<engine::Backoff>()),
      resetRetry_(std::make_unique<engine::Backoff>()) {}
Reset::~Reset() = default;

void Reset::RefreshPlay() {
    if (play) play->GetAmountTickets();
}

void Reset::CheckHour() {
    auto* backend = Backend();
    if (!backend) return;
    backend->FetchTitleData(engine::Guard(this,
                                          [this](const services::TextMap& data) {
                                              titleRetry_->Reset();
                                              auto it = data.find("ResetTime");
                                              // Without the entry loadedCorrectly stays as it was,
                                              // and until it is true Update does nothing.
                                              if (it == data.end()) return;
                                              for (const ResetTimeInfo& entry :
                                                   engine::JsonHelper::FromJson<ResetTimeInfo>(it->second)) {
                                                  if (entry.Desafio != "Trivolta") continue;
                                                  dia = entry.Dia;
                                                  hora = entry.Hora;
                                                  min = entry.Min;
                                                  seg = entry.Seg;
                                                  daysTilReset = entry.TotalDiasHastaElReset;
                                                  if (resetTicketsTimer)
                                                      resetTicketsTimer->SetTimer(hora, min, seg);
                                                  // Opens Update's gate, so the schedule fields above
                                                  // have to be filled first.
                                                  loadedCorrectly = true;
                                                  GetResetTicketsInfo();
                                              }
                                          }),
                            engine::Guard(this, [this](const services::Error&) {
                                titleRetry_->Retry(engine::Guard(this, [this] { CheckHour(); }));
                            }));
}

void Reset::GetResetTicketsInfo() {
    auto* backend = Backend();
    // Update can call this on every frame once the weekly moment has passed; the flag drops those
    // calls while a request is under way.
    if (!backend || statusInFlight_) return;
    statusInFlight_ = true;
    backend->CallServerFunction("GetUserInternalData", nullptr,
                                engine::Guard(this,
                                              [this](const nlohmann::json& result) {
                                                  statusInFlight_ = false;
                                                  statusRetry_->Reset();
                                                  RefreshPlay();
                                                  if (auto ms = ReadCanReset(result)) {
                                                      dateTimeOffsetStatus =
                                                          engine::DateTime::FromUnixMilliseconds(*ms);
                                                      // From here on Update follows the status instead of
                                                      // the weekly moment. A reply without a usable value
                                                      // leaves both fields as they were.
                                                      canReset = true;
                                                  }
                                              }),
                                engine::Guard(this, [this](const services::Error&) {
                                    statusRetry_->Retry(engine::Guard(this, [this] {
                                        // The flag stays set through the wait, so Update cannot
                                        // start a second request meanwhile. It has to be cleared
                                        // just before the repeat, or GetResetTicketsInfo would
                                        // return at once.
                                        statusInFlight_ = false;
                                        GetResetTicketsInfo();
                                    }));
                                }));
}

void Reset::Update() {
    if (!loadedCorrectly) return;
    const engine::DateTime now = engine::Clock::Now();
    const ResetTimeOfDay at{hora, min, seg};
    if (canReset) {
        const engine::DateTime moment = ResetClock::StatusMoment(dateTimeOffsetStatus, at);
        if (resetTicketsTimer) resetTicketsTimer->SetNextReset(moment);
        // Zero or less means the moment has come. ResetTickets sets stop before it sends anything,
        // which keeps the following frames from asking again while the moment still lies in the
        // past.
        if ((moment - now).TotalMillisecondsExact() <= 0 && !stop) ResetTickets();
    } else if (const engine::DateTime weekly = ResetClock::WeeklyMoment(now, dia, at); weekly < now) {
        // With dia 1 and 08:00, Monday 09:00 gives a weekly moment one hour ago: the label counts
        // to next Monday while the status is asked for. On Tuesday the weekly moment is already
        // the coming Monday, and the last branch applies.
        if (resetTicketsTimer) resetTicketsTimer->SetNextReset(weekly.AddDays(7));
        GetResetTicketsInfo();
    } else if (resetTicketsTimer) {
        resetTicketsTimer->SetNextReset(weekly);
    }
}

void Reset::ResetTickets() {
    stop = true;
    auto* backend = Backend();
    if (!backend) return;
    backend->CallServerFunction("ResetTickets", nullptr,
                                engine::Guard(this,
                                              [this](const nlohmann::json&) {
                                                  resetRetry_->Reset();
                                                  RefreshPlay();
                                                  GameEvents::RefreshUI();
                                                  // The status moved to the next reset; the countdown follows
                                                  // it.
                                                  GetResetTicketsInfo();
                                              }),
                                engine::Guard(this, [this](const services::Error&) {
                                    // Calls ResetTickets directly, because stop is already set and
                                    // Update will not start it again.
                                    resetRetry_->Retry(engine::Guard(this, [this] { ResetTickets(); }));
                                }));
}

}  // namespace game
