/*
 * Plays the game as a state machine that advances by one Step per frame. Step compares the active
 * scene's name with the last one seen, resets the per-scene state when it changed, and then calls
 * that scene's handler unless a wait is still running. The handlers look widgets up by object
 * name, press them and set the time of the next action, so later frames must run before anything
 * further happens. In a quiz, each question is planned, then answered or left to time out, and its
 * transcript line is held in pendingLine_ until the outcome is known. Finish ends the run and
 * leaves a status for the caller to fetch.
 */
#include "AutoplayBot.h"

#include <chrono>
#include <cstdio>
#include <iterator>
#include <ostream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuizRound.h"
#include "game/tickets/PlayGame.h"
#include "game/widgets/IncreaseNumberAnimation.h"

namespace {
// Returns the first match in the loaded scenes of that name, or null when the scene is not loaded
// or holds no such component. The pointer is borrowed from the scene and must not outlive it.
template <class T>
T* FindInScene(const std::string& scene) {
    for (engine::Scene* s : engine::SceneManager::loadedScenes()) {
        if (s->name() != scene) continue;
        for (engine::GameObject* root : s->GetRootGameObjects())
            if (T* t = root->GetComponentInChildren<T>(false)) return t;
    }
    return nullptr;
}

// A missing object or label gives an empty string, so the transcript shows a gap and the bot plays
// on.
std::string TextOf(const char* object) {
    engine::GameObject* o = engine::GameObject::Find(object);
    auto* t = o ? o->GetComponentInChildren<engine::Text>(false) : nullptr;
    return t ? t->text() : std::string();
}

// The order of the bot's answers over a game: mostly right, some wrong, some left to time out.
constexpr int kPattern[] = {0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 1};
}  // namespace

// Keeps a reference to out, which must outlive the bot. An empty shoot function is allowed and
// turns pictures off.
AutoplayBot::AutoplayBot(int games, std::ostream& out, std::function<void(const std::string&)> shoot)
    : games_(games), out_(out), shoot_(std::move(shoot)) {}

// Counts engine time, not real time: at a step of 1/60 s, half a second is about 30 frames. A new
// wait replaces the one that is running.
void AutoplayBot::Wait(double seconds) {
    nextAction_ = engine::Time::time() + seconds;
}

void AutoplayBot::Shot(const std::string& name) {
    if (!shoot_) return;
    char prefix[16];
    // The running number keeps the pictures in playing order when sorted by name: the third one
    // starts with "003-".
    std::snprintf(prefix, sizeof prefix, "%03d-", ++shots_);
    shoot_(prefix + name);
}

// Step returns at once after this, so the first status set is the one that stays.
void AutoplayBot::Finish(int status) {
    done_ = true;
    status_ = status;
    out_.flush();
}

// Presses only what a player could press: an active object with an interactable button. False
// means nothing was pressed, and the callers simply try again in a later frame.
bool AutoplayBot::PressIfShown(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    if (!o || !o->activeInHierarchy()) return false;
    auto* button = o->GetComponent<engine::Button>();
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

void AutoplayBot::Step() {
    if (done_) return;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string name = scene ? scene->name() : std::string();
    // Checked before the wait, so a scene change is noticed even while one runs. round_ points
    // into the Quiz scene and must be dropped here, or it would dangle once that scene is gone.
    // scene_ starts empty, so the first named scene counts as a change too.
    if (name != scene_) {
        scene_ = name;
        homeSince_ = engine::Time::time();
        round_ = nullptr;
        inGame_ = false;
        Wait(1.0);  // let the new scene settle
    }
    if (engine::Time::time() < nextAction_) return;
    if (name == "Start") StepStart();
    if (name == "Home") StepHome();
    if (name == "Quiz") StepQuiz();
    if (name == "MainMenu") {
        out_ << "No se pudo conectar con el servidor: la partida automática se detiene.\n";
        Shot("sin-conexion");
        Finish(1);
    }
}

void AutoplayBot::StepStart() {
    engine::GameObject* field = engine::GameObject::Find("Nombre (InputField)");
    if (field && field->activeInHierarchy()) {
        auto* input = field->GetComponent<engine::InputField>();
        // Entering the name and accepting it take separate steps: once the wait is over, the field
        // is no longer empty and the accept button is tried. A name already in the field is kept.
        if (input && input->text().empty()) {
            input->SetText("Bot Trivolta");
            Shot("nombre");
            Wait(0.3);
            return;
        }
        if (PressIfShown("Aceptar (Button)")) {
            out_ << "Jugador nuevo: se llama «Bot Trivolta».\n";
            Wait(1.0);
        }
        return;
    }
    if (engine::GameObject* terms = engine::GameObject::Find("Acepto (Button)");
        terms && terms->activeInHierarchy()) {
        Shot("terminos");
        PressIfShown("Acepto (Button)");
        out_ << "Términos aceptados.\n";
        Wait(1.0);
    }
}

// Handles one thing per call, in order: close the tutorial, close the help panel, stop if enough
// games were played, start a game. Each press is followed by a wait so that the screen can react.
void AutoplayBot::StepHome() {
    if (engine::GameObject* exit = engine::GameObject::Find("Salir (Button)");
        exit && exit->activeInHierarchy()) {
        Shot("tutorial");
        PressIfShown("Salir (Button)");
        Wait(0.5);
        return;
    }
    if (engine::GameObject* close = engine::GameObject::Find("Cerrar (Button)");
        close && close->activeInHierarchy()) {
        Shot("como-se-juega");
        PressIfShown("Cerrar (Button)");
        Wait(0.8);
        return;
    }
    if (played_ >= games_) {
        out_ << "Listo: " << played_ << (played_ == 1 ? " partida jugada.\n" : " partidas jugadas.\n");
        Finish(0);
        return;
    }
    auto* entry = FindInScene<game::PlayGame>("Home");
    // PressIfShown stands last because it acts: no press happens while the entry still has a
    // request in flight.
    if (entry && !entry->requestInFlight() && PressIfShown("Jugar (Button)")) {
        Shot("inicio");
        gameStart_ = std::chrono::steady_clock::now();
        out_ << "\nPartida " << played_ + 1 << " de " << games_ << " (tickets: " << TextOf("Contador Tickets")
             << ")\n";
        // Holds off the check for missing tickets until the scene changes.
        inGame_ = true;
        Wait(0.5);
        return;
    }
    // The play button stays hidden with fewer than five tickets (or no ticket balance at all).
    if (!inGame_ && engine::Time::time() - homeSince_ > 8 && engine::Http::Client().activeCount() == 0) {
        // Eight seconds at Home with no request running keep a balance that is still loading from
        // being taken for a lack of tickets.
        Shot("sin-tickets");
        out_ << "\nNo quedan tickets para otra partida (hay " << TextOf("Contador Tickets")
             << ", se necesitan 5): la partida automática se detiene.\n";
        // Running out after at least one game counts as success; 3 means that not even the first
        // could start.
        Finish(played_ > 0 ? 0 : 3);
    }
}

void AutoplayBot::StepQuiz() {
    if (!round_) {
        // Looked up once per visit to the scene; until it is found, the bot tries again on each
        // step.
        round_ = FindInScene<game::QuizRound>("Quiz");
        question_ = 0;
        planned_ = false;
        reported_ = false;
        if (!round_) return;
    }
    game::QuestionAnswered* quiz = round_->quiz;
    if (round_->finished()) {
        // The first pass over a finished round prints the report; later ones press the return
        // button as soon as it is shown.
        if (reported_) {
            if (PressIfShown("Volver (Button)")) Wait(1.0);
            return;
        }
        auto value = [](game::IncreaseNumberAnimation* n) {
            return n ? static_cast<long>(n->increaseBy) : 0L;
        };
        // An answered question clears its line, so one still pending here belongs to a last
        // question that timed out.
        if (!pendingLine_.empty()) out_ << pendingLine_ << " (sin respuesta: se acabó el tiempo)\n";
        pendingLine_.clear();
        out_ << "  Puntos recibidos: base " << value(quiz->baseScore) << ", racha "
             << value(quiz->correctAnswerScore) << ", tiempo " << value(quiz->timerScore) << ", total "
             << value(quiz->totalScore) << "\n";
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - gameStart_).count();
        char took[64];
        std::snprintf(took, sizeof took, "  (partida jugada en %.3f s de tiempo real)\n", seconds);
        out_ << took;
        reported_ = true;
        ++played_;
        // Shoot once the count-up has finished, then go home.
        auto* total = quiz->totalScore;
        if (total) total->Skip();
        for (auto* n : {quiz->baseScore, quiz->correctAnswerScore, quiz->timerScore})
            if (n) n->Skip();
        Shot("fin-partida-" + std::to_string(played_));
        nextAction_ = engine::Time::time() + 0.5;
        return;
    }
    if (reported_) return;
    // Runs once per question, because planned_ then stays set until answering ends. A line still
    // pending is that of the previous question, which got no answer.
    if (round_->answering() && !planned_) {
        if (!pendingLine_.empty()) out_ << pendingLine_ << " (sin respuesta: se acabó el tiempo)\n";
        pendingLine_.clear();
        ++question_;
        const game::Questions* q = quiz->CurrentQuestion();
        // The game number shifts the pattern by three. In the first game, questions 1, 2 and 4 use
        // entries 1, 2 and 4: right, wrong, timeout. In the second, question 1 already uses entry
        // 4 and times out.
        const int kind = kPattern[(question_ + played_ * 3) % std::size(kPattern)];
        plan_ = kind == 0 ? Plan::Right : kind == 1 ? Plan::Wrong : Plan::Timeout;
        planned_ = true;
        answered_ = false;
        // Delays vary from 0.6 to 1.8 s: question 1 waits 1.0 s, question 3 waits 1.8 s and
        // question 4 waits 0.6 s.
        answerAt_ = engine::Time::time() + 0.6 + 0.4 * (question_ % 4);
        pendingLine_ = "  " + std::to_string(question_) + ". [" + (q ? q->DisplayCategory() : "") + "] " +
                       (q ? q->question : "") + " ->";
        if (question_ <= 2)
            Shot("partida-" + std::to_string(played_ + 1) + "-pregunta-" + std::to_string(question_));
        return;
    }
    if (planned_ && round_->answering() && !answered_ && plan_ != Plan::Timeout &&
        engine::Time::time() >= answerAt_) {
        const game::Questions* q = quiz->CurrentQuestion();
        game::AnswerButtons* pick = nullptr;
        for (game::AnswerButtons* b : quiz->buttons) {
            const bool right = q && b->text() == q->right;
            // Takes the first button whose correctness fits the plan: the right answer, or the
            // first wrong one. Without a current question no button counts as right, so a plan to
            // answer right finds nothing to press.
            if ((plan_ == Plan::Right) == right) {
                pick = b;
                break;
            }
        }
        if (pick && pick->ButtonConfig()) {
            const bool right = q && pick->text() == q->right;
            pick->ButtonConfig()->Press();
            out_ << pendingLine_ << " «" << pick->text() << "» " << (right ? "(correcta)" : "(incorrecta)")
                 << "\n";
            pendingLine_.clear();
            answered_ = true;
            if (question_ <= 2)
                Shot("partida-" + std::to_string(played_ + 1) + "-respuesta-" + std::to_string(question_));
        }
        return;
    }
    // Clearing the flag lets the next question get its own plan; the pending line is left alone,
    // since the next plan or the final report prints it as a timeout.
    if (planned_ && !round_->answering()) planned_ = false;  // answered or timed out: the next question comes
}
