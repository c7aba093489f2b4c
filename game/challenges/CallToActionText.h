#pragma once
// The call-to-action button's label: the record's text with "{tickets}" replaced by the amount the
// back end pays for it ("un ticket", "3 tickets"), so that the label and the reward cannot disagree.
// A text without the placeholder is shown as written.
#include <string>

namespace game {

[[nodiscard]] std::string CallToActionText(const std::string& text, int tickets);

}  // namespace game
