/*
 * Keeps decibel values in one map that is shared with the groups it creates, so a successful
 * SetFloat reaches them without further calls.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(std::string name)
    : name_(std::move(name)), parameters_(std::make_shared<std::map<std::string, float>>()) {}

void AudioMixer::ExposeParameter(const std::string& name, float decibels) {
    (*parameters_)[name] = std::clamp(decibels, kSilentDb, 20.0f);
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    auto it = parameters_->find(name);
    if (it == parameters_->end()) return false;
    it->second = std::clamp(decibels, kSilentDb, 20.0f);
    return true;
}

// On an unknown name the output argument keeps the caller's value.
bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    auto it = parameters_->find(name);
    if (it == parameters_->end()) return false;
    decibels = it->second;
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::CreateGroup(const std::string& name,
                                                         const std::string& volumeParameter) {
    // A parameter that is already exposed keeps its level; exposing it again would put it back to
    // 0 dB.
    if (!parameters_->contains(volumeParameter)) ExposeParameter(volumeParameter);
    return std::make_shared<AudioMixerGroup>(name, volumeParameter, parameters_);
}

}  // namespace engine
