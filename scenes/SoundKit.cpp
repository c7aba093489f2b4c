/*
 * Builds sound players as objects with an AudioSource that SoundMixer routes to the music or the
 * effects channel. A button press travels from its SoundClickButton through onClickEvent to the
 * shared PoolSound, whose players are made by the function PressSounds gives it. A null parent
 * leaves the new object at the root of the scene.
 */
#include "scenes/SoundKit.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/sound/PoolSound.h"
#include "game/sound/SoundClickButton.h"
#include "game/sound/SoundEffect.h"
#include "game/sound/SoundMixer.h"

namespace scenes {

using engine::GameObject;

namespace {
engine::AudioClipPtr Clip(const std::string& file) {
    return engine::AudioClip::Load("sounds/" + file);
}
}  // namespace

GameObject* SoundKit::Music(GameObject* parent, const std::string& file, float volume) {
    auto* object = GameObject::Create("Musica", parent ? parent->transform() : nullptr);
    auto* source = game::SoundMixer::RouteToMusic(object->AddComponent<engine::AudioSource>());
    source->clip = Clip(file);
    source->loop = true;
    source->volume = volume;
    source->playOnAwake = true;
    return object;
}

game::SoundEffect* SoundKit::Effect(GameObject* parent, const std::string& name, const std::string& file,
                                    float volume) {
    auto* object = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* source = game::SoundMixer::RouteToFx(object->AddComponent<engine::AudioSource>());
    source->clip = Clip(file);
    source->volume = volume;
    auto* effect = object->AddComponent<game::SoundEffect>();
    // The source is routed and has its clip before the effect gets it; playing is left to a later
    // PlaySound.
    effect->mainSource = source;
    return effect;
}

game::PoolSound* SoundKit::PressSounds(GameObject* parent, int amount) {
    auto* pool = GameObject::Create("Sonidos", parent ? parent->transform() : nullptr)
                     ->AddComponent<game::PoolSound>();
    pool->amountToPool = amount;
    // Loaded once and captured by the function below, so all pooled players share one clip instead
    // of each loading the file.
    auto clip = Clip("click.wav");
    pool->objectToPool = [clip](engine::Transform* where) {
        auto* object = GameObject::Create("Click", where);
        auto* source = game::SoundMixer::RouteToFx(object->AddComponent<engine::AudioSource>());
        source->clip = clip;
        // A pooled player starts by itself, unlike one from Effect.
        source->playOnAwake = true;
        object->AddComponent<game::SoundEffect>()->mainSource = source;
        return object;
    };
    return pool;
}

void SoundKit::AddPressSound(engine::Button* button, game::PoolSound* pool) {
    // A null pool means no press sound, so builders can pass on an optional pool unchecked.
    if (!button || !pool) return;
    // Call this once per button: each call adds another component, and with it another sound per
    // press.
    auto* press = button->gameObject()->AddComponent<game::SoundClickButton>();
    press->button = button;
    press->onClickEvent.AddPersistent<&game::PoolSound::InstanceSound>(pool);
}

}  // namespace scenes
