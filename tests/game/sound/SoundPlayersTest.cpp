// The small sound players: timed effects with their fade, the pool of overlapping effects, the
// press sound of a button and the end report.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/sound/PoolSound.h"
#include "game/sound/SoundClickButton.h"
#include "game/sound/SoundEffect.h"
#include "game/sound/WhenMuteSound.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

struct Effect {
    AudioSource* source = nullptr;
    game::SoundEffect* player = nullptr;
    int ends = 0;
};

// An effect of a 3 s clip at volume 0.8 on its own element. Fills the caller's `e`, which the end
// listener counts into, so `e` must outlive the scene.
void BuildEffect(test::World& world, bool fade, Effect& e) {
    world.Load([&e, fade](engine::Scene&) {
        auto* object = GameObject::Create("Effect");
        e.source = object->AddComponent<AudioSource>();
        e.source->clip = AudioClip::Silent("long", 3);
        // Set before the player is added, because the player goes back to the volume it found at
        // its creation whenever a new play starts.
        e.source->volume = 0.8f;
        e.player = object->AddComponent<game::SoundEffect>();
        e.player->fadeSound = fade;
        e.player->soundAtTheEnd.AddPersistent([&e] { ++e.ends; });
    });
}

TEST(SoundEffect, ATimedPlayEndsAfterItsDurationFadingOverTheLastHalfSecond) {
    struct Case {
        float duration;
        bool fade;
    };
    // In the third case the play lasts just as long as the fade, so the volume falls from the very
    // start.
    for (const Case& c : {Case{2, true}, Case{2, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(testing::Message() << c.duration << (c.fade ? " with fade" : " without fade"));
        test::World world;
        Effect e;
        BuildEffect(world, c.fade, e);
        // Switched off first, so the play itself has to activate the object; a source on an
        // inactive object would not sound.
        e.player->gameObject()->SetActive(false);
        e.player->PlaySoundWithDuration(c.duration);
        EXPECT_TRUE(e.player->gameObject()->activeSelf());
        EXPECT_TRUE(e.source->isPlaying());
        // Left out for the half-second play, where the time to advance would be negative and there
        // is no stretch before the fade.
        if (c.duration > 0.55f) {
            world.Advance(c.duration - 0.55);
            EXPECT_FLOAT_EQ(e.source->volume, 0.8f);  // the fade has not begun
        }
        // For the 2 s play this reaches 1.7 s, 0.2 s into the fade, where a linear fall from 0.8
        // gives 0.48; for the 0.5 s play it is half way, at 0.4. The bounds of 0.2 and 0.6 hold
        // both, with room for the length of a frame.
        world.Advance(0.25);
        if (c.fade) {
            EXPECT_GT(e.source->volume, 0.2f);
            EXPECT_LT(e.source->volume, 0.6f);
        } else {
            EXPECT_FLOAT_EQ(e.source->volume, 0.8f);
        }
        EXPECT_EQ(e.ends, 0);
        // Goes 0.05 s past the end, to 2.05 s or 0.6 s. The clip lasts 3 s, so it is the timer and
        // not the clip that stops the sound.
        world.Advance(0.35);
        EXPECT_EQ(e.ends, 1);
        EXPECT_FALSE(e.source->isPlaying());
        EXPECT_FALSE(e.player->gameObject()->activeSelf());
        if (c.fade) {
            EXPECT_FLOAT_EQ(e.source->volume, 0);  // lands exactly on the target
        }

        // A new play starts at the volume the player was created with.
        e.player->PlaySound();
        // A faded play leaves the source at 0, so without this return to the first volume the next
        // play would be silent.
        EXPECT_FLOAT_EQ(e.source->volume, 0.8f);
    }
}

TEST(SoundEffect, AZeroDurationPlaysWithoutTheTimedEnd) {
    test::World world;
    Effect e;
    BuildEffect(world, true, e);
    // Zero means "no time limit", not "end at once": after a second the 3 s clip is still playing
    // at full volume, with no fade even though fading is on.
    e.player->PlaySoundWithDuration(0);
    world.Advance(1);
    EXPECT_TRUE(e.source->isPlaying());
    EXPECT_FLOAT_EQ(e.source->volume, 0.8f);
    EXPECT_EQ(e.ends, 0);
    EXPECT_TRUE(e.player->gameObject()->activeSelf());
}

TEST(SoundEffect, ANewTimedPlayReplacesTheOneInProgress) {
    test::World world;
    Effect e;
    BuildEffect(world, true, e);
    e.player->PlaySoundWithDuration(1);
    world.Advance(0.7);
    // At 0.7 s the first play is already 0.2 s into its fade. The new one has to cancel that fade
    // and its end, and to restore the volume.
    e.player->PlaySoundWithDuration(1);
    EXPECT_FLOAT_EQ(e.source->volume, 0.8f);
    // Now at 1.2 s, past the 1.0 s at which the first play would have ended; an end counted here
    // would be a leftover of that one.
    world.Advance(0.5);
    EXPECT_EQ(e.ends, 0);
    EXPECT_TRUE(e.source->isPlaying());
    // At 1.8 s the second play, due at 1.7 s, is over and has reported the single end.
    world.Advance(0.6);
    EXPECT_EQ(e.ends, 1);
}

TEST(SoundEffect, APlayOnAwakeEffectTurnsItselfOffWhenItsSoundIsOver) {
    test::World world;
    AudioSource* source = nullptr;
    world.Load([&](engine::Scene&) {
        auto* object = GameObject::Create("Effect");
        source = object->AddComponent<AudioSource>();
        source->clip = AudioClip::Silent("short", 0.3f);
        // Nothing calls the player in this test: the source starts by itself, and the player only
        // has to notice when the 0.3 s clip has run out.
        source->playOnAwake = true;
        object->AddComponent<game::SoundEffect>();
    });
    world.Advance(0.2);
    EXPECT_TRUE(source->gameObject()->activeSelf());
    world.Advance(0.2);
    EXPECT_FALSE(source->gameObject()->activeSelf());
}

TEST(PoolSound, OverlappingEffectsShareAFixedPoolAndNothingPlaysWhenAllAreBusy) {
    test::World world;
    game::PoolSound* pool = nullptr;
    int built = 0;
    world.Load([&](engine::Scene&) {
        pool = GameObject::Create("Pool")->AddComponent<game::PoolSound>();
        pool->amountToPool = 3;
        // The pool gets a factory instead of a finished object; the counter shows how often it is
        // used.
        pool->objectToPool = [&built](engine::Transform* parent) {
            ++built;
            auto* object = GameObject::Create("Click", parent);
            auto* source = object->AddComponent<AudioSource>();
            source->clip = AudioClip::Silent("click", 0.5f);
            // Activating a pooled object starts its sound, and its SoundEffect turns it off again
            // at the end. Being inactive is what marks an object as free.
            source->playOnAwake = true;
            object->AddComponent<game::SoundEffect>();
            return object;
        };
    });
    // The pool has been filled once the first frame is over, so the size and the factory must be
    // set before it.
    world.Frames(1);
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    for (auto* object : pool->pooledObjects) EXPECT_FALSE(object->activeSelf());

    // One request more than there are objects: the fourth is dropped, without an error and without
    // cutting off a sound that is still playing.
    for (int i = 0; i < 4; ++i) pool->InstanceSound();
    int playing = 0;
    for (auto* object : pool->pooledObjects)
        playing += object->GetComponent<AudioSource>()->isPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 3);
    EXPECT_EQ(pool->GetPooledObject(), nullptr);

    world.Advance(0.6);  // each effect turned itself off
    EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[0]);
    // The list still holds the pointer after this, so it may no longer be dereferenced through
    // `pooledObjects[0]`, and the pool has to check for destroyed entries by itself.
    engine::Destroy(pool->pooledObjects[0]);
    world.Frames(1);
    EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[1]);  // a destroyed object is skipped
    pool->InstanceSound();
    EXPECT_TRUE(pool->pooledObjects[1]->GetComponent<AudioSource>()->isPlaying());
    // The destroyed object is not replaced either, so the pool is left with two usable ones.
    EXPECT_EQ(built, 3);  // the pool never grows
}

TEST(SoundClickButton, APressSoundsOnlyOnAButtonThatAcceptsPresses) {
    struct Case {
        const char* what;
        bool buttonInteractable, soundOff;
        int sounds;
    };
    for (const Case& c : {Case{"usable button", true, false, 1}, Case{"unusable button", false, false, 0},
                          Case{"press sound off", true, true, 0}}) {
        SCOPED_TRACE(c.what);
        test::World world;
        engine::Button* button = nullptr;
        int sounds = 0, clicks = 0;
        world.Load([&](engine::Scene&) {
            auto* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<engine::CanvasScaler>();
            auto* object = GameObject::Create("Jugar", canvas->transform());
            // The size and the image give the button an area that the simulated pointer can hit.
            object->transform()->SetSizeDelta({400, 160});
            object->AddComponent<engine::Image>();
            button = object->AddComponent<engine::Button>();
            button->onClick.AddPersistent([&] { ++clicks; });
            auto* press = object->AddComponent<game::SoundClickButton>();
            // The flag works the other way round from its name: true silences the press sound, as
            // the third case shows with one click and no sound.
            press->interactable = c.soundOff;
            press->onClickEvent.AddPersistent([&] { ++sounds; });
        });
        button->SetInteractable(c.buttonInteractable);
        world.Frames(1);
        test::UiInput ui(world);
        // Succeeds for the unusable button too, so it tells that the press was delivered, not that
        // the button accepted it.
        ASSERT_TRUE(ui.Click("Jugar"));
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(clicks, c.buttonInteractable ? 1 : 0);
    }
}

TEST(WhenMuteSound, TheEndIsReportedOncePerPlay) {
    test::World world;
    game::WhenMuteSound* player = nullptr;
    int ends = 0;
    world.Load([&](engine::Scene&) {
        auto* object = GameObject::Create("Voice");
        object->AddComponent<AudioSource>()->clip = AudioClip::Silent("voice", 0.5f);
        player = object->AddComponent<game::WhenMuteSound>();
        player->endedEvent.AddPersistent([&] { ++ends; });
    });
    world.Frames(1);
    EXPECT_EQ(ends, 1);  // silent from the start
    // Further silent frames must not report the same end again; only a new play arms the report.
    world.Frames(5);
    EXPECT_EQ(ends, 1);
    player->PlaySound();
    // Still inside the 0.5 s clip; the next advance brings it to 0.6 s and past the end.
    world.Advance(0.4);
    EXPECT_EQ(ends, 1);
    world.Advance(0.2);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player->ended);
}

}  // namespace
