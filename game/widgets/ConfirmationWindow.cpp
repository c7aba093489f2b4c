#include "game/widgets/ConfirmationWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void ConfirmationWindow::SetTitle(const std::string& text) {
    if (title) title->SetText(text);
}

// The actions must run before Cancel, which removes them; calling Cancel alone drops them without
// running them, so they cannot carry over to the next question.
void ConfirmationWindow::ConfirmAction() {
    actionConfirmed.Invoke();
    Cancel();
}

void ConfirmationWindow::Cancel() {
    actionConfirmed.RemoveAllListeners();
    (window ? window : gameObject())->SetActive(false);
}

}  // namespace game
