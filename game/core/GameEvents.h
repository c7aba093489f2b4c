#pragma once
// The process-wide hub of the four game notifications (no arguments). Main thread only.
#include "engine/core/Event.h"

namespace game {

class GameEvents {
public:
    // The back-end session exists and the player passed the start-up gates.
    static inline engine::Event<> OnLoadBackend;
    static inline engine::Event<> OnRefreshUserData;
    static inline engine::Event<> OnRefreshTitleData;
    // Redraw what depends on the balance and the challenge list.
    static inline engine::Event<> OnRefreshUI;

    static void FinishLoadingBackend() { OnLoadBackend.Raise(); }
    static void RefreshUserData() { OnRefreshUserData.Raise(); }
    static void RefreshTitleData() { OnRefreshTitleData.Raise(); }
    static void RefreshUI() { OnRefreshUI.Raise(); }
};

}  // namespace game
