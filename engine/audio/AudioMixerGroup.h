#pragma once
// One output of an AudioMixer: sources routed to it are attenuated by one exposed parameter.
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup {
  public:
    AudioMixerGroup(std::string name, std::string parameter,
                    std::shared_ptr<std::map<std::string, float>> parameters);

    [[nodiscard]] const std::string& name() const { return name_; }
    // Linear gain 0..10 of the group's parameter.
    [[nodiscard]] float gain() const;

  private:
    std::string name_;
    std::string parameter_;
    std::shared_ptr<std::map<std::string, float>> parameters_;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace engine
