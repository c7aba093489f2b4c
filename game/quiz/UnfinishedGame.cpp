/*
 * Keeps one submission as JSON text in the preferences, where an empty text means there is none.
 * Start reads it back and passes it to Submit, which calls itself again through the back-off until
 * the back end scores the game or refuses it for good. busy is shared by all instances and stays
 * true through the waits between attempts, so callers of Busy see one long submission.
 */
#include "game/quiz/UnfinishedGame.h"

#include "engine/core/Guard.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"
#include "game/core/PrefsKeys.h"
#include "game/quiz/ScoreSubmission.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {
bool busy = false;
const bool kReset = engine::ProcessState::OnReset([] { busy = false; });
}  // namespace

void UnfinishedGame::Keep(const nlohmann::json& submission) {
    prefs::Set(prefs::kUnfinishedGame, submission.dump());
    // Saved at once, since the app may be closed before the next answer.
    engine::PlayerPrefs::Save();
}

void UnfinishedGame::Forget() {
    // Nothing kept means nothing to write.
    if (prefs::Get(prefs::kUnfinishedGame).empty()) return;
    prefs::Set(prefs::kUnfinishedGame, "");
    engine::PlayerPrefs::Save();
}

bool UnfinishedGame::Busy() {
    return busy;
}

std::string UnfinishedGame::Message(const std::string& leaderboardName, long long points) {
    const std::string game =
        leaderboardName == "Trivolta" ? "Tu última partida" : "Tu partida de " + leaderboardName;
    return game + " quedó sin terminar: la contamos hasta donde llegaste, con " + std::to_string(points) +
           (points == 1 ? " punto." : " puntos.");
}

void UnfinishedGame::Start() {
    const std::string kept = prefs::Get(prefs::kUnfinishedGame);
    if (kept.empty()) return;
    const auto submission = nlohmann::json::parse(kept, nullptr, false);
    // A text that fails to parse is not an object either, so this covers broken JSON too.
    if (!submission.is_object() || !submission.contains("Leaderboardname")) {
        engine::Log::Warning("Unfinished game: the kept submission is unreadable; dropped");
        Forget();
        return;
    }
    // Set before Submit, which clears it when there is no back end; the other order would leave it
    // true.
    busy = true;
    Submit(submission);
}

void UnfinishedGame::Submit(const nlohmann::json& submission) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) {
        // The kept text stays, to be tried at the next Start.
        busy = false;
        return;
    }
    backend->CallServerFunction(
        ScoreSubmission::kFunction, submission,
        engine::Guard(this,
                      [this, submission](const nlohmann::json& result) {
                          retry_.Reset();
                          busy = false;
                          // The kept game is dropped before scored is raised, so listeners find
                          // nothing pending.
                          Forget();
                          const ScoreParts parts = ScoreSubmission::ReadReply(result);
                          // The first cast makes the whole sum 64-bit, as three 32-bit parts could
                          // overflow together. Absent parts count as 0, and tickets are not
                          // points.
                          const long long total = static_cast<long long>(parts.base.value_or(0)) +
                                                  parts.streak.value_or(0) + parts.time.value_or(0);
                          scored.Invoke(Message(submission.value("Leaderboardname", std::string()), total));
                      }),
        engine::Guard(this, [this, submission](const services::Error& error) {
            engine::Log::Warning("NewScoreSystem failed: " + error.ToString());
            // The back end refused the kept lists (400): they cannot become valid by waiting.
            if (error.httpStatus == 400) {
                busy = false;
                Forget();
                return;
            }
            // busy and the kept text are left as they are, so closing the app during the wait
            // loses nothing.
            retry_.Retry(engine::Guard(this, [this, submission] { Submit(submission); }));
        }));
}

}  // namespace game
