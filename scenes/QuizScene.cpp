/*
 * Constructs the quiz scene and connects its parts: the timer, the question logic with four answer
 * buttons, the counter, and a round component that holds references to them and to the end window.
 * One settings object, fetched at the start, is shared by these parts, so they work on the same
 * game. Sounds, paid tickets and the end-of-game video hang on events, which keeps the question
 * logic free of presentation. A sponsored challenge adds an end picture and a video panel; other
 * games skip that branch.
 */
#include "scenes/QuizScene.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ads/LocalVideo.h"
#include "game/challenges/LoadChallengeImage.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/AnswerButtons.h"
#include "game/quiz/CurrentSettings.h"
#include "game/quiz/QuestionAnswered.h"
#include "game/quiz/QuestionCounter.h"
#include "game/quiz/QuestionTimer.h"
#include "game/quiz/QuizRound.h"
#include "game/quiz/TrivoltaSettings.h"
#include "game/quiz/TypeWriterText.h"
#include "game/sound/SoundMixer.h"
#include "game/tickets/SetPlay.h"
#include "game/ui/ScreenAppear.h"
#include "game/widgets/EnlargeButton.h"
#include "game/widgets/IncreaseNumberAnimation.h"
#include "game/widgets/Shake.h"
#include "scenes/IdentityScreens.h"
#include "scenes/SceneKit.h"
#include "scenes/VideoAdPanel.h"

namespace scenes {

using engine::GameObject;

namespace {
constexpr engine::Color kRight = engine::Color::FromHex(0x2ECC71);
constexpr engine::Color kWrong = engine::Color::FromHex(0xE74C3C);

// Adds a new source on each call, so one object can carry several sounds: the root holds both the
// right and the wrong sound. The source is routed to the effects channel, and `file` is looked up
// in the assets' sounds folder.
engine::AudioSource* Sound(GameObject* owner, const char* file) {
    auto* source = game::SoundMixer::RouteToFx(owner->AddComponent<engine::AudioSource>());
    source->clip = engine::AudioClip::Load(engine::Application::assetsPath() + "/sounds/" + file);
    return source;
}

// Returns the counter that animates the number, not the row, since that is what the quiz needs to
// feed the score in. `total` makes caption and value larger and sets the value in magenta, to tell
// the sum from its parts.
game::IncreaseNumberAnimation* PointsRow(GameObject* card, const char* name, const char* caption, float y,
                                         bool total) {
    auto* row = SceneKit::Rect(name, card, {0, y}, {760, 100});
    SceneKit::Label("Concepto", row, {-180, 0}, {400, 100}, caption, total ? 56 : 46, Palette::kInk, total,
                    engine::TextAnchor::MiddleLeft);
    auto* value =
        SceneKit::Label("Valor", row, {230, 0}, {300, 100}, "0", total ? 72 : 56,
                        total ? Palette::kMagenta : Palette::kInk, true, engine::TextAnchor::MiddleRight);
    auto* counter = row->AddComponent<game::IncreaseNumberAnimation>();
    counter->number = value;
    counter->speed = 1.5f;
    return counter;
}
}  // namespace

void QuizScene::Build(engine::Scene&) {
    // Kept ahead of the read of the current settings, so whatever it sets up is in place when the
    // scene takes its pointer to them.
    game::TrivoltaSettings::Ensure();
    game::ChallengeInformation* settings = game::CurrentSettings::Get();

    auto* canvas = SceneKit::Canvas("Canvas");
    SceneKit::Background(canvas);
    auto* root = SceneKit::Stretch("Quiz", canvas);
    // The quiz appears before it takes an answer: a tap begun while it fades in answers nothing.
    auto* appear = root->AddComponent<game::ScreenAppear>();
    // The group covers the root and thus the whole quiz, but not the end window, which hangs on
    // the canvas beside it.
    appear->group = root->AddComponent<engine::CanvasGroup>();

    // Top: the counter, the category and the timer.
    auto* counterLabel =
        SceneKit::Label("Contador", root, {-380, 850}, {260, 110}, "", 60, Palette::kWhite, true);
    auto* clock = SceneKit::Panel("Reloj", root, {330, 850}, {250, 110}, Palette::kInk.WithAlpha(0.55f), 55)
                      ->gameObject();
    // Without the picture the clock still works, showing just the number; the label keeps its
    // place to the right either way.
    if (auto picture = SceneKit::Picture("icon-clock")) {
        auto* icon = SceneKit::Panel("Icono Reloj", clock, {-70, 0}, {80, 80}, engine::Color::white(), 0);
        icon->sprite = picture;
        icon->preserveAspect = true;
    }
    auto* timerLabel = SceneKit::Label("Tiempo", clock, {40, 0}, {150, 100}, "", 64, Palette::kYellow, true);
    auto* categoryPill =
        SceneKit::Panel("Categoria Fondo", root, {0, 700}, {660, 100}, Palette::kMagenta, 50)->gameObject();
    auto* category =
        SceneKit::Label("Categoria", categoryPill, {0, 0}, {620, 90}, "", 48, Palette::kWhite, true);

    // The question card.
    auto* card =
        SceneKit::Panel("Pregunta Tarjeta", root, {0, 340}, {980, 560}, Palette::kWhite, 48)->gameObject();
    auto* questionLabel = SceneKit::Label("Pregunta", card, {0, 0}, {880, 480}, "", 62, Palette::kInk, true);
    // The typing effect sits on the label's own object and drives that same label. The label
    // starts empty, so nothing shows before the first question.
    auto* writer = questionLabel->gameObject()->AddComponent<game::TypeWriterText>();
    writer->textLabel = questionLabel;

    // Over the category while a timed-out question shows its answer.
    auto* timeUp = SceneKit::Panel("Tiempo Agotado", root, {0, 700}, {660, 100}, kWrong, 50)->gameObject();
    SceneKit::Label("Texto", timeUp, {0, 0}, {620, 90}, "¡Tiempo!", 56, Palette::kWhite, true);
    // It has the same position and size as the category pill and was added later under the same
    // parent, so when active it is drawn on top and hides the pill completely.
    timeUp->SetActive(false);

    // On the root, not on the clock, so that it keeps timing while an untimed game hides the clock.
    auto* timer = root->AddComponent<game::QuestionTimer>();
    timer->timerText = timerLabel;
    timer->clockFace = clock;
    timer->timeUp = timeUp;
    // The ticking source sits on the clock, unlike the timer, so it goes inactive together with a
    // hidden clock.
    timer->countdownTimer = Sound(clock, "tick.wav");
    // The same pointer goes to the timer, the counter and the quiz. Giving one of them other
    // settings would let the time, the count and the questions drift apart.
    timer->levelInfo = settings;
    auto* counter = counterLabel->gameObject()->AddComponent<game::QuestionCounter>();
    counter->counter = counterLabel;
    counter->levelInfo = settings;

    // Has to exist before the loop below, which appends the answer buttons to it from top to
    // bottom.
    auto* quiz = root->AddComponent<game::QuestionAnswered>();
    quiz->typeWriter = writer;
    quiz->category = category;
    quiz->timerManager = timer;
    quiz->levelInfo = settings;
    // Button tops to bottoms are evenly spaced: centres at -110, -315, -520 and -725, which with a
    // height of 180 leaves gaps of 25.
    for (int i = 0; i < 4; ++i) {
        // No click listener from the layout: each question sets the buttons' actions afresh.
        auto* button = SceneKit::Button("Respuesta " + std::to_string(i + 1), root,
                                        {0, -110 - 205.0f * static_cast<float>(i)}, {940, 180}, "",
                                        Palette::kWhite, Palette::kInk);
        // Locked between questions without the disabled tint: the looks stay as they are.
        button->colors.disabledColor = engine::Color::white();
        auto* o = button->gameObject();
        auto* answer = o->AddComponent<game::AnswerButtons>();
        answer->button = button;
        answer->buttonImage = o->GetComponent<engine::Image>();
        // The argument extends the search to inactive children. The result may still be null,
        // hence the check before the font size is set.
        answer->buttonText = o->GetComponentInChildren<engine::Text>(true);
        if (answer->buttonText) answer->buttonText->fontSize = 48;
        // The tints for the three states are given to each answer, and the image found on the
        // button is what they apply to.
        answer->normalTint = Palette::kWhite;
        answer->correctTint = kRight;
        answer->wrongTint = kWrong;
        answer->shake = o->AddComponent<game::Shake>();
        answer->enlarge = o->AddComponent<game::EnlargeButton>();
        // Growing by 6 percent takes the height from 180 to about 191, some 5 units on each side,
        // so an enlarged answer stays clear of its neighbours across the gap of 25.
        answer->enlarge->enlargeSize = {1.06f, 1.06f, 1};
        answer->enlarge->animSpeed = 5;
        quiz->buttons.push_back(answer);
    }
    // Both sources go on the root, so they do not depend on any single answer button.
    auto* rightSound = Sound(root, "correct.wav");
    auto* wrongSound = Sound(root, "wrong.wav");
    quiz->correctAnswer.AddPersistent<&engine::AudioSource::Play>(rightSound);
    quiz->wrongAnswer.AddPersistent<&engine::AudioSource::Play>(wrongSound);
    // Home animates the reward the back end paid when it shows the balance again.
    quiz->ticketsPaid.AddPersistent([](int tickets) { game::SetPlay::SetTickets(tickets); });

    // The end screen.
    auto* endCard = SceneKit::Window("Fin", canvas, {940, 1280});
    // The round gets the window around the card, not the card, so that whatever the window adds
    // behind it is shown and hidden as well.
    auto* endWindow = endCard->transform()->parent()->gameObject();
    SceneKit::Label("Titulo", endCard, {0, 520}, {860, 130}, "¡Fin del juego!", 80, Palette::kMagenta, true);
    auto* result = SceneKit::Label("Resultado", endCard, {0, 390}, {860, 90}, "", 48, Palette::kInk, true);
    // The three partial scores step down by 120, from 220 to -20. The line at -100 then sets them
    // apart from the total at -200.
    quiz->baseScore = PointsRow(endCard, "Puntos Base", "Puntos base", 220, false);
    quiz->correctAnswerScore = PointsRow(endCard, "Puntos Racha", "Bonus por racha", 100, false);
    quiz->timerScore = PointsRow(endCard, "Puntos Tiempo", "Bonus por tiempo", -20, false);
    SceneKit::Panel("Linea", endCard, {0, -100}, {760, 6}, Palette::kInk.WithAlpha(0.2f), 3);
    quiz->totalScore = PointsRow(endCard, "Puntos Total", "Total", -200, true);
    auto* back = SceneKit::Button("Volver (Button)", endCard, {0, -470}, {640, 160}, "Volver al inicio");
    // Loads the home scene by name, which ends this scene and its objects with it.
    back->onClick.AddPersistent([] { engine::SceneManager::LoadScene("Home"); });

    // Added last among the game components because it takes references to the ones above; the end
    // window is given to it here as well.
    auto* round = root->AddComponent<game::QuizRound>();
    round->quiz = quiz;
    round->timer = timer;
    round->counter = counter;
    round->endScreen = endWindow;
    round->resultText = result;
    round->appear = appear;

    // Compares addresses, not contents: the branch runs only when the current settings are the
    // shared challenge object itself. A copy with equal values would count as an ordinary game.
    if (settings == &game::ChallengeInformation::Challenge()) {
        // The sponsor's end picture above the end card, shimmering until it arrives.
        auto* frame = SceneKit::Rect("Imagen Final", endWindow, {0, 800}, {260, 260});
        auto* picture = SceneKit::Stretch("Imagen", frame)->AddComponent<engine::RawImage>();
        // The picture is display only and lets touches through.
        picture->raycastTarget = false;
        auto* sweep = SceneKit::Panel("Brillo", frame, {0, 0}, {260, 260}, Palette::kGround.WithAlpha(0.35f));
        auto* endImage = frame->AddComponent<game::LoadChallengeImage>();
        endImage->image = picture;
        // The overlay is handed to the loader, which is what ties the shimmer to the picture's
        // arrival.
        endImage->sweep = sweep->gameObject();
        endImage->challengeInfo = settings;

        // The sponsor's video plays over the end screen when the game ends.
        const VideoAdPanel panel = VideoAdPanel::Build(canvas, "Video Desafio");
        // The video component sits on the panel's root and uses the panel's player and link. The
        // listeners below capture the panel by value, since the local variable is gone when the
        // events fire.
        auto* video = panel.root->AddComponent<game::LocalVideo>();
        video->info = settings;
        video->videoPlay = panel.player;
        video->callToAction = panel.link;
        video->startEvent.AddPersistent([panel] { panel.Show(true); });
        // Playback can end through either of two events, and both have to hide the panel, or it
        // would stay over the end screen.
        for (auto* ended : {&video->videoEnded, &video->videoEndedNoExit})
            ended->AddPersistent([panel] { panel.Show(false); });
        // The chain starts here: the round reports that the end screen is shown, StartVideo runs,
        // and the video's own start event brings up the panel. The panel thus appears only once
        // the video reports a start.
        round->endShown.AddPersistent<&game::LocalVideo::StartVideo>(video);
    }
    // Nobody signed in any more (the identity deleted on another device): back to the start.
    IdentityScreens::Gate(canvas);
}

}  // namespace scenes
