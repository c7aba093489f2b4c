/*
 * Reads its level from the shared map on each call, so mixer changes apply at the next reading.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::string parameter,
                                 std::shared_ptr<std::map<std::string, float>> parameters)
    : name_(std::move(name)), parameter_(std::move(parameter)), parameters_(std::move(parameters)) {}

float AudioMixerGroup::gain() const {
    auto it = parameters_->find(parameter_);
    const float db = it == parameters_->end() ? 0 : it->second;
    // The formula alone would give 0.0001 at -80 dB, not silence.
    if (db <= AudioMixer::kSilentDb) return 0;
    return std::pow(10.0f, db / 20);
}

}  // namespace engine
