#pragma once
// A mixer with named exposed parameters in decibels, and groups whose volume follows one of them.
// Sources routed to a group are attenuated by it: gain = 10^(dB / 20); -80 dB and below is silence.
// Groups share the mixer's parameters, so a group outlives its mixer safely.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

class AudioMixer {
  public:
    static constexpr float kSilentDb = -80;

    explicit AudioMixer(std::string name = "Mixer");

    // Makes a parameter settable, starting at `decibels`.
    void ExposeParameter(const std::string& name, float decibels = 0);
    // False, and nothing changes, when the parameter is not exposed. Values are clamped to -80..20.
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;

    // A group whose volume is the exposed parameter `volumeParameter` (exposed here if needed).
    [[nodiscard]] std::shared_ptr<AudioMixerGroup> CreateGroup(const std::string& name,
                                                               const std::string& volumeParameter);

    [[nodiscard]] const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::shared_ptr<std::map<std::string, float>> parameters_;
};

}  // namespace engine
