/*
 * Holds two process-wide settings objects and copies an opened challenge into one. Trivolta and
 * Challenge hand out references to them, and SetFrom overwrites the fields a challenge decides.
 */
#include "game/core/ChallengeInformation.h"

#include <charconv>

#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"

namespace game {
namespace {

ChallengeInformation MakeTrivolta() {
    ChallengeInformation info;
    info.name = ChallengeInformation::kTrivoltaName;
    info.challengeName = ChallengeInformation::kTrivoltaName;
    return info;
}
ChallengeInformation MakeChallenge() {
    ChallengeInformation info;
    info.name = ChallengeInformation::kChallengeName;
    return info;
}

ChallengeInformation gTrivolta = MakeTrivolta();
ChallengeInformation gChallenge = MakeChallenge();

// Assigns fresh values into the same objects, so references handed out earlier stay valid.
[[maybe_unused]] const bool kReset = engine::ProcessState::OnReset([] {
    gTrivolta = MakeTrivolta();
    gChallenge = MakeChallenge();
});

// Skips leading spaces and one plus sign, which from_chars does not accept itself. Text after the
// number is ignored, so " +12abc" gives 12.
float ParseId(const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '+') ++begin;
    auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || begin == end) {
        engine::Log::Warning("Challenge id is not a number: " + text);
        return 0;
    }
    (void)rest;
    return value;
}

}  // namespace

ChallengeInformation& ChallengeInformation::Trivolta() {
    return gTrivolta;
}
ChallengeInformation& ChallengeInformation::Challenge() {
    return gChallenge;
}

// The object's own name is left as it is, because IsMainGame depends on it; challengeName takes
// the challenge's name instead.
void ChallengeInformation::SetFrom(const Challenges& challenge) {
    challengeId = ParseId(challenge.Id);
    ticketReward = challenge.RecompensaTickets;
    totalQuestions = challenge.PreguntasAResponder;
    questionTime = challenge.TiempoParaResponder;
    hasLeaderboard = challenge.TieneLeaderboard;
    questionsFromServer = challenge.PreguntasServer;
    challengeName = challenge.Nombre;
    texture = challenge.LinkImagenFinalDelDesafio;
    linkVideo = challenge.LinkVideo;
    callToAction = challenge.CallToAction;
    categories = challenge.Categorias;
}

}  // namespace game
