#pragma once
// Builders of the sound players for the scene layouts: the looping music of a scene (music
// channel), effect players and the shared pool of press sounds (effects channel), and the press
// sound of a button. Sounds are files of assets/sounds.
#include <string>

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {
class PoolSound;
class SoundEffect;
}  // namespace game

namespace scenes {

class SoundKit {
  public:
    // A looping music source that starts when built, routed to the music channel.
    static engine::GameObject* Music(engine::GameObject* parent, const std::string& file,
                                     float volume = 0.6f);
    // An effect player (not playing) routed to the effects channel.
    static game::SoundEffect* Effect(engine::GameObject* parent, const std::string& name,
                                     const std::string& file, float volume = 1);
    // A pool of press sounds ("click.wav") for every button of a scene.
    static game::PoolSound* PressSounds(engine::GameObject* parent, int amount = 4);
    // Plays a pooled press sound when the pointer goes down on the button (if it accepts presses).
    static void AddPressSound(engine::Button* button, game::PoolSound* pool);
};

}  // namespace scenes
