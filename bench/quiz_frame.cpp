// One frame of the quiz screen (update and layout, no drawing): the real Quiz scene with a bank of
// 60 questions, an answer every half second so that the looks, the counter and the next question
// all take their turn inside the measured frames.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuizRound.h"
#include "scenes/QuizScene.h"

using namespace engine;

namespace {
void Fresh() {
    Engine::Get().Reset();
    ProcessState::ResetAll();
}

std::vector<game::Questions> Bank() {
    std::vector<game::Questions> bank;
    const char* categories[] = {"Historia", "Geografía", "Ciencia", "Música", "Cine y Series", "Deportes"};
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        bank.push_back(
            {"¿Cuál es la respuesta correcta de la pregunta número " + n + " de esta partida de prueba?",
             "Correcta " + n, "Incorrecta A " + n, "Incorrecta B " + n, "Incorrecta C " + n,
             categories[i % 6], "", "", n});
    }
    return bank;
}

template <class T>
T* Find() {
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
}
}  // namespace

void BM_QuizFrame(benchmark::State& state) {
    Fresh();
    SceneManager::Register(scenes::QuizScene::kName, scenes::QuizScene::Build);
    SceneManager::LoadScene(scenes::QuizScene::kName);
    auto* quiz = Find<game::QuestionAnswered>();
    auto* round = Find<game::QuizRound>();
    quiz->questions = Bank();
    quiz->levelInfo->totalQuestions = 1000000;  // never ends while measured
    Engine::Get().RunFrame(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0 && round->answering())
            quiz->buttons[static_cast<size_t>(frame / 30) % 4]->ButtonConfig()->Press();
        Engine::Get().RunFrame(1.0 / 60);
    }
    Fresh();
}
BENCHMARK(BM_QuizFrame)->Unit(benchmark::kMicrosecond);
