/*
 * Checks the three presentation effects of a question: text typed out character by character,
 * answer buttons that pop up in size, and buttons that slide in from off screen. Each test starts
 * an effect, moves the simulated world forward by frames or seconds, then compares label text,
 * scale or position with the events recorded so far. The time steps are chosen to land just before
 * or just after a phase ends, so changing a speed means recalculating them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/quiz/PopUpAnswerButton.h"
#include "game/quiz/SlideAnswerAnimation.h"
#include "game/quiz/TypeWriterText.h"
#include "support/EventRecorder.h"
#include "support/World.h"

using namespace engine;
using game::TypeWriterText;

namespace {
// Puts the typewriter on the same object as its label and records both of its end events. No frame
// is run here; typing begins when a test calls Run.
struct Typing {
    test::EventRecorder events;
    test::World world;
    TypeWriterText* writer = nullptr;
    Text* label = nullptr;
    Typing() {
        world.Load([this](Scene&) {
            auto* o = GameObject::Create("Burbuja");
            label = o->AddComponent<Text>();
            writer = o->AddComponent<TypeWriterText>();
            writer->textLabel = label;
        });
        events.Watch("typeEnded", writer->typeEnded);
        events.Watch("AlternativeEnded", writer->AlternativeEnded);
    }
};
}  // namespace

// Run reveals the first character at once and each later step one more. The rest stays in the
// label under a colour with alpha 00, so the layout does not shift as text appears. After the last
// character one further step removes the empty tag and raises typeEnded; AlternativeEnded follows
// later.
TEST(TypeWriterText, TypesOneCharacterPerStepWithTheTailLaidOutButHidden) {
    Typing t;
    t.writer->Run("ab");
    EXPECT_EQ(t.label->text(), "a<color=#FFFFFF00>b</color>");
    t.world.Advance(0.16);
    EXPECT_EQ(t.label->text(), "ab<color=#FFFFFF00></color>");
    EXPECT_EQ(t.events.Count("typeEnded"), 0u);
    t.world.Advance(0.16);
    EXPECT_EQ(t.label->text(), "ab");
    EXPECT_EQ(t.events.names(), std::vector<std::string>{"typeEnded"});
    t.world.Advance(0.55);
    EXPECT_EQ(t.events.names(), (std::vector<std::string>{"typeEnded", "AlternativeEnded"}));
}

// The markers < and > become a fuchsia span. Each takes a step of its own without showing a
// character, so "x<yz>w" needs six steps: x, <, y, z, > and w.
TEST(TypeWriterText, MarkersHighlightASpanAndRevealNothingThemselves) {
    Typing t;
    t.writer->Run("x<yz>w");
    EXPECT_EQ(t.label->text(), "x<color=#FFFFFF00><yz>w</color>");
    t.world.Advance(0.16);
    // The highlight is closed before the hidden tail opens, so the two colour tags do not nest.
    EXPECT_EQ(t.label->text(), "x<color=fuchsia></color><color=#FFFFFF00>yz>w</color>")
        << "inside the span it closes first";
    // Starts at 2 because x and the opening marker were seen above. The loop counts label changes
    // frame by frame and leaves out the last one, which arrives together with typeEnded.
    int steps = 2;
    std::string last = t.label->text();
    while (t.events.Count("typeEnded") == 0 && steps < 20) {
        t.world.Frames(1);
        if (t.label->text() != last && t.events.Count("typeEnded") == 0) ++steps;
        last = t.label->text();
    }
    EXPECT_EQ(steps, 6) << "six steps for four visible characters";
    EXPECT_EQ(t.label->text(), "x<color=fuchsia>yz</color>w");
}

// Without a closing marker the fuchsia tag is left open in the final text, and skipTag staying
// true shows that the span never ended.
TEST(TypeWriterText, AnUnclosedMarkerHighlightsToTheEnd) {
    Typing t;
    t.writer->timeBetweenCharacters = 0.01f;
    t.writer->Run("a<bc");
    t.world.Advance(0.2);
    EXPECT_EQ(t.label->text(), "a<color=fuchsia>bc");
    EXPECT_TRUE(t.writer->skipTag);
}

// A skip halfway shows the full text with its markers converted. typeEnded is not raised;
// AlternativeEnded comes between 0.45 and 0.55 seconds after the skip.
TEST(TypeWriterText, SkipShowsTheWholeTextAndOnlyTheLateEndFollows) {
    Typing t;
    t.writer->Run("Hola <mundo> feliz");
    t.world.Advance(0.5);
    t.writer->CheckIfWriting();
    EXPECT_EQ(t.label->text(), "Hola <color=fuchsia>mundo</color> feliz");
    t.world.Advance(0.45);
    EXPECT_TRUE(t.events.names().empty());
    t.world.Advance(0.1);
    EXPECT_EQ(t.events.names(), std::vector<std::string>{"AlternativeEnded"});
    // Long enough for the interrupted typing to have finished, had it still been running.
    t.world.Advance(5);
    EXPECT_EQ(t.events.names(), std::vector<std::string>{"AlternativeEnded"})
        << "the stopped typing never ends";
    t.writer->CheckIfWriting();  // nothing is typing: nothing happens
    t.world.Advance(1);
    EXPECT_EQ(t.events.Count("AlternativeEnded"), 1u);
}

// StopAll completes the text but raises neither event. InstantWrite raises typeEnded immediately,
// with no time passing, and leaves < and > in the text as they are.
TEST(TypeWriterText, StopAllSkipsWithoutLateEndAndInstantWriteKeepsMarkers) {
    Typing t;
    t.writer->Run("abc");
    t.writer->StopAll();
    t.world.Advance(1);
    EXPECT_EQ(t.label->text(), "abc");
    EXPECT_TRUE(t.events.names().empty());
    t.writer->InstantWrite("¿Qué <año>?");
    EXPECT_EQ(t.label->text(), "¿Qué <año>?");
    EXPECT_EQ(t.events.names(), std::vector<std::string>{"typeEnded"});
}

// On an inactive label Run still stores the text in bubbleText but starts no typing.
TEST(TypeWriterText, AnInactiveLabelTypesNothingAndTypingIgnoresTimeScale) {
    Typing t;
    t.label->gameObject()->SetActive(false);
    t.writer->Run("abc");
    EXPECT_EQ(t.writer->bubbleText, "abc");
    EXPECT_FALSE(t.writer->isWriting());

    // With game time stopped, "ab" still finishes within 0.4 real seconds, while the delay before
    // AlternativeEnded makes no progress.
    Time::SetTimeScale(0);
    t.label->gameObject()->SetActive(true);
    t.writer->Run("ab");
    t.world.Advance(0.4);
    EXPECT_EQ(t.events.Count("typeEnded"), 1u) << "real time steps the typing";
    EXPECT_EQ(t.events.Count("AlternativeEnded"), 0u) << "the late end waits in game time";
}

// At animSpeed 2 growing takes half a second, so 0.25 seconds is about halfway and 0.25 + 0.26 is
// just past the end.
TEST(PopUpAnswerButton, GrowsRaisesEndPlaceThenSettlesAndIgnoresAPopWhileGrowing) {
    test::EventRecorder events;
    test::World world;
    game::PopUpAnswerButton* pop = nullptr;
    Transform* place = nullptr;
    world.Load([&](Scene&) {
        place = GameObject::Create("Lugar")->transform();
        place->SetLocalPosition({300, 200, 0});
        pop = GameObject::Create("Boton")->AddComponent<game::PopUpAnswerButton>();
        pop->animSpeed = 2;
        pop->startSize = {0.5f, 0.5f, 1};
        pop->enlargeSize = {1.5f, 1.5f, 1};
        pop->finalSize = {1, 1, 1};
    });
    events.Watch("endPlace", pop->endPlace);
    world.Frames(1);
    EXPECT_EQ(pop->transform()->localScale(), Vector3(1, 1, 1)) << "idle at the final size";
    pop->StartAnimation(place);
    EXPECT_EQ(pop->transform()->position().xy(), place->position().xy());
    EXPECT_EQ(pop->transform()->localScale(), Vector3(0.5f, 0.5f, 1));
    world.Advance(0.25);
    // Had this call restarted the growth, timer would be back at 0 instead of near 0.5. The null
    // place also shows that an ignored call needs no target.
    pop->StartAnimation(nullptr);  // growing: ignored
    EXPECT_GT(pop->timer, 0.4f);
    world.Advance(0.26);
    EXPECT_EQ(events.Count("endPlace"), 1u);
    world.Advance(0.1);
    // After endPlace the button is shrinking to its final size, and a new call is accepted: timer
    // and scale return to their starting values.
    pop->StartAnimation(nullptr);  // settling: restarts
    EXPECT_EQ(pop->timer, 0);
    EXPECT_EQ(pop->transform()->localScale(), Vector3(0.5f, 0.5f, 1));
}

// At animSpeed 4 a slide lasts a quarter of a second, so 0.3 seconds completes it. The resting
// place is 500 units beyond the screen width, both before the first slide and after the reverse
// one.
TEST(SlideAnswerAnimation, SlidesInFromBeyondTheScreenAndBackOutOnce) {
    test::EventRecorder events;
    test::World world;
    game::SlideAnswerAnimation* slide = nullptr;
    Transform* target = nullptr;
    world.Load([&](Scene&) {
        target = GameObject::Create("Destino")->transform();
        target->SetLocalPosition({100, 50, 0});
        slide = GameObject::Create("Boton")->AddComponent<game::SlideAnswerAnimation>();
        slide->animSpeed = 4;
    });
    events.Watch("in", slide->SlideTrigger);
    events.Watch("out", slide->SlideTriggerReverse);
    world.Frames(1);
    EXPECT_EQ(slide->transform()->position().x, static_cast<float>(Screen::width()) + 500);
    slide->StartAnimation(target);
    world.Advance(0.3);
    EXPECT_EQ(events.names(), std::vector<std::string>{"in"});
    EXPECT_EQ(slide->transform()->position().xy(), target->position().xy());
    slide->ReverseAnimation();
    world.Advance(0.1);
    // After 0.1 seconds the reverse value is near 0.4. A restart would drop it to 0 and fail the
    // check below.
    slide->ReverseAnimation();  // running: changes nothing
    EXPECT_GT(slide->slideValueReverse, 0.3f);
    world.Advance(0.5);
    EXPECT_EQ(events.names(), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(slide->transform()->position().x, static_cast<float>(Screen::width()) + 500);
}
