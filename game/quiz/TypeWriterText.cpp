/*
 * Types by rewriting the whole label at each step: Typing walks the text by byte position, swaps
 * each marker for its colour tag as it gets there, and has StepText hide the rest. writing_ tells
 * whether that coroutine is running; Run restarts it, while Skip ends it early and puts up the
 * finished text straight from bubbleText.
 */
#include "game/quiz/TypeWriterText.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {
namespace {
constexpr const char* kOpen = "<color=fuchsia>";
constexpr const char* kClose = "</color>";
constexpr const char* kHidden = "<color=#FFFFFF00>";

// The UTF-8 lead byte gives the length: "ñ" starts with 0xC3 and takes 2. An invalid byte counts
// as 1, so typing always advances.
size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

std::string TypeWriterText::StepText(const std::string& working, size_t revealed, bool insideSpan) {
    std::string out = working.substr(0, revealed);
    // An open span is closed before the hidden part starts. "Hola" with 2 bytes revealed and no
    // span gives "Ho<color=#FFFFFF00>la</color>".
    if (insideSpan) out += kClose;
    out += kHidden;
    out += working.substr(revealed);
    out += kClose;
    return out;
}

std::string TypeWriterText::Converted(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += kOpen;
        else if (c == '>')
            out += kClose;
        else
            out += c;
    }
    return out;
}

void TypeWriterText::SetLabel(const std::string& text) {
    if (textLabel) textLabel->SetText(text);
}

void TypeWriterText::Run(const std::string& textToType) {
    bubbleText = textToType;
    if (!textLabel || !textLabel->gameObject()->activeInHierarchy() || !gameObject()->activeInHierarchy())
        return;
    // The old coroutine has to stop first, or two would write to the same label.
    if (writing_) StopCoroutine(typing_);
    writing_ = true;
    typing_ = StartCoroutine(Typing(textToType));
}

engine::Task TypeWriterText::Typing(std::string textToType) {
    SetLabel("");
    if (textSound) textSound->Play();
    std::string working = std::move(textToType);
    size_t pos = 0;
    while (pos < working.size()) {
        if (working[pos] == '<') {
            working.replace(pos, 1, kOpen);
            // Jumping past the whole tag shows it in one step and keeps its own "<" and ">" from
            // being taken for markers.
            pos += std::char_traits<char>::length(kOpen);
            skipTag = true;
        } else if (working[pos] == '>') {
            working.replace(pos, 1, kClose);
            pos += std::char_traits<char>::length(kClose);
            skipTag = false;
        } else {
            pos += CodePointLength(static_cast<unsigned char>(working[pos]));
            // A character cut off at the end of the text must not push pos beyond it, where substr
            // would throw.
            if (pos > working.size()) pos = working.size();
        }
        SetLabel(StepText(working, pos, skipTag));
        co_await engine::WaitForSecondsRealtime{timeBetweenCharacters};
    }
    // Cleared before typeEnded, so listeners already see isWriting() as false.
    writing_ = false;
    typeEnded.Invoke();
    StartCoroutine(LateEnd());
    if (textSound) textSound->Stop();
    SetLabel(working);
}

engine::Task TypeWriterText::LateEnd() {
    co_await engine::WaitForSeconds{0.5f};
    AlternativeEnded.Invoke();
}

void TypeWriterText::Skip(bool withLateEnd) {
    if (!writing_) return;
    if (textSound) textSound->Stop();
    StopCoroutine(typing_);
    writing_ = false;
    // bubbleText still has the raw markers, so they are converted here to match what typing would
    // have ended with.
    SetLabel(Converted(bubbleText));
    if (withLateEnd) StartCoroutine(LateEnd());
}

void TypeWriterText::CheckIfWriting() {
    Skip(true);
}
void TypeWriterText::StopAll() {
    Skip(false);
}

void TypeWriterText::InstantWrite(const std::string& textToType) {
    SetLabel(textToType);
    typeEnded.Invoke();
}

void TypeWriterText::ActiveObj(bool active) {
    if (textLabel) textLabel->gameObject()->SetActive(active);
}

}  // namespace game
