#pragma once
// A label that types its text one character per step (real time), with "<" and ">" marking a
// highlighted span (shown fuchsia). The whole text is always laid out; the untyped tail is drawn
// transparent. typeEnded is raised when typing completes, AlternativeEnded half a second (game
// time) after typing completes or is skipped.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class Text;
class AudioSource;
}  // namespace engine

namespace game {

class TypeWriterText : public engine::Component {
  public:
    engine::Text* textLabel = nullptr;
    float timeBetweenCharacters = 0.15f;
    engine::ActionList<> typeEnded;
    engine::ActionList<> AlternativeEnded;
    std::string bubbleText;
    engine::AudioSource* textSound = nullptr;
    bool skipTag = false;

    // Types nothing when the label's object is inactive.
    void Run(const std::string& textToType);
    // While typing: shows the whole text at once and starts the late end (typeEnded is not raised).
    void CheckIfWriting();
    // Like CheckIfWriting without the late end.
    void StopAll();
    // Shows the text unchanged (markers kept) and raises typeEnded.
    void InstantWrite(const std::string& textToType);
    void ActiveObj(bool active);
    void OnDisable() override { writing_ = false; }
    [[nodiscard]] bool isWriting() const { return writing_; }

    // The label text of one typing step: the revealed head, then the hidden tail.
    [[nodiscard]] static std::string StepText(const std::string& working, size_t revealed, bool insideSpan);
    // Markers turned into colour tags.
    [[nodiscard]] static std::string Converted(const std::string& text);

  private:
    engine::Task Typing(std::string textToType);
    engine::Task LateEnd();
    void Skip(bool withLateEnd);
    void SetLabel(const std::string& text);
    engine::CoroutineHandle typing_;
    bool writing_ = false;
};

}  // namespace game
