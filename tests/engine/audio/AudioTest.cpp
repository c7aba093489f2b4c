/*
 * Checks clips, mixer groups, sources and device voices against the real audio device layer, which
 * falls back to a dummy driver. Most tests build a test world, change a source or the mixer, step
 * frames and then read the state back. Playing time and gain follow the frames, so a check comes
 * after the frames that bring the change about.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "support/World.h"

using namespace engine;

TEST(AudioClip, LoadsBundledSoundsWithTheirLengthAndReportsMissingOnes) {
    test::World world;
    auto tick = AudioClip::Load("sounds/tick.wav");
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->name(), "tick");
    EXPECT_NEAR(tick->length(), 0.08f, 0.005f);
    EXPECT_TRUE(AudioDevice::isOpen());  // the dummy driver where there is no sound card
    // A missing file gives a null clip and a log line, so callers have to test the pointer.
    EXPECT_EQ(AudioClip::Load("sounds/none.wav"), nullptr);
    EXPECT_TRUE(world.LogContains("missing sound file"));
}

// Gain is 10^(dB/20): -20 gives 0.1 and 6 gives about 1.9953. The floor is -80, which counts as
// silence, so -200 is stored as -80; values above 0 amplify and are kept.
TEST(AudioMixer, ExposedParametersInDecibelsDriveTheGroupGain) {
    AudioMixer mixer;
    mixer.ExposeParameter("MusicVol");
    auto music = mixer.CreateGroup("Music", "MusicVol");
    float db = 1;
    EXPECT_FALSE(mixer.SetFloat("Unknown", -10));
    EXPECT_FALSE(mixer.GetFloat("Unknown", db));
    struct Case {
        float set, stored, gain;
    };
    for (const Case& c :
         {Case{0, 0, 1}, Case{-20, -20, 0.1f}, Case{-80, -80, 0}, Case{-200, -80, 0}, Case{6, 6, 1.9953f}}) {
        EXPECT_TRUE(mixer.SetFloat("MusicVol", c.set));
        ASSERT_TRUE(mixer.GetFloat("MusicVol", db));
        EXPECT_FLOAT_EQ(db, c.stored);
        EXPECT_NEAR(music->gain(), c.gain, 1e-4f) << c.set;
    }
}

TEST(AudioSource, PlaysForTheClipLengthLoopsAndStops) {
    test::World world;
    AudioSource *once = nullptr, *looping = nullptr;
    world.Load([&](Scene&) {
        once = GameObject::Create("Once")->AddComponent<AudioSource>();
        looping = GameObject::Create("Loop")->AddComponent<AudioSource>();
    });
    once->clip = AudioClip::Silent("half", 0.5f);
    looping->clip = AudioClip::Load("sounds/tick.wav");
    looping->loop = true;
    once->Play();
    looping->Play();
    EXPECT_TRUE(once->isPlaying());
    // At 60 frames a second, 20 frames are 0.333 s, still inside the 0.5 s clip; the 11 that
    // follow make 0.517 s, just past its end.
    world.Frames(20);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 20.0f / 60, 1e-3f);
    world.Frames(11);
    EXPECT_FALSE(once->isPlaying());
    // The tick lasts about 0.08 s, so only looping can keep it playing this long.
    EXPECT_TRUE(looping->isPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());
}

TEST(AudioSource, PlaysOnEveryEnableAndStopsWhenTurnedOff) {
    test::World world;
    AudioSource* source = nullptr;
    world.Load([&](Scene&) {
        source = GameObject::Create("Pooled")->AddComponent<AudioSource>();
        source->clip = AudioClip::Silent("long", 10);
        // Set while the scene is loading, so that it is in place when the source first becomes
        // enabled.
        source->playOnAwake = true;
    });
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Play on a disabled source is refused and logged, not remembered; the sound heard after the
    // object is turned on again comes from playOnAwake.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(world.LogContains("cannot play a disabled audio source"));
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

// A voice has to identify one particular playback and not just a channel number: both voices here
// share a channel, yet the old one must no longer affect it.
TEST(AudioDevice, AStaleVoiceNeverStopsTheSoundThatReusedItsChannel) {
    test::World world;
    auto tick = AudioClip::Load("sounds/tick.wav");
    ASSERT_TRUE(tick && tick->chunk());
    const AudioVoice first = AudioDevice::Play(tick->chunk(), true, 1);
    ASSERT_TRUE(first.valid());
    AudioDevice::Stop(first);
    EXPECT_FALSE(AudioDevice::IsPlaying(first));
    const AudioVoice second = AudioDevice::Play(tick->chunk(), true, 1);
    EXPECT_EQ(second.channel, first.channel);  // the freed channel is taken again
    AudioDevice::Stop(first);
    AudioDevice::SetGain(first, 0);
    EXPECT_TRUE(AudioDevice::IsPlaying(second));
    AudioDevice::Stop(second);
    EXPECT_FALSE(AudioDevice::IsPlaying(second));
}

TEST(AudioSource, FollowsItsVolumeAndItsMixerGroupWhilePlaying) {
    test::World world;
    AudioMixer mixer;
    AudioSource* source = nullptr;
    world.Load([&](Scene&) { source = GameObject::Create("Music")->AddComponent<AudioSource>(); });
    source->clip = AudioClip::Load("sounds/tick.wav");
    source->loop = true;
    // The parameter was not exposed separately; naming it for the group must be enough for
    // SetFloat to accept it.
    source->outputAudioMixerGroup = mixer.CreateGroup("Music", "MusicVol");
    source->Play();
    ASSERT_TRUE(source->voice().valid());
    EXPECT_FLOAT_EQ(AudioDevice::Gain(source->voice()), 1);
    struct Case {
        float volume, decibels, gain;
    };
    // The device gain moves in steps of 1/128: volume 1 at -20 dB is 0.1 * 128 = 12.8, rounded to
    // 13, and volume 0.5 at 0 dB is exactly 64.
    for (const Case& c : {Case{1, -20, 13.0f / 128}, Case{0.5f, 0, 64.0f / 128}, Case{1, -80, 0}}) {
        source->volume = c.volume;
        ASSERT_TRUE(mixer.SetFloat("MusicVol", c.decibels));
        world.Frames(1);
        EXPECT_FLOAT_EQ(AudioDevice::Gain(source->voice()), c.gain) << c.volume << " " << c.decibels;
    }
    source->mute = true;
    // With volume still 1 and the group back at 0 dB the gain would be full, so the zero can only
    // come from mute.
    ASSERT_TRUE(mixer.SetFloat("MusicVol", 0));
    world.Frames(1);
    EXPECT_FLOAT_EQ(AudioDevice::Gain(source->voice()), 0);
    source->Stop();
    // A voice that no longer plays reports -1, which tells it apart from a silent one at 0.
    EXPECT_EQ(AudioDevice::Gain(source->voice()), -1);
}
