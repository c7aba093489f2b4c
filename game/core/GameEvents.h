#pragma once
// The process-wide hub of the four game notifications (no arguments). Main thread only.
// Anyone subscribes through the sinks; only the four operations below raise. Every test world
// (ProcessState::ResetAll) starts with empty handler lists.
#include "engine/core/ProcessEvent.h"
#include "engine/core/Sink.h"

namespace game {

class GameEvents {
    static inline engine::ProcessEvent<> loadBackend_;
    static inline engine::ProcessEvent<> refreshUserData_;
    static inline engine::ProcessEvent<> refreshTitleData_;
    static inline engine::ProcessEvent<> refreshUI_;

  public:
    // The back-end session exists and the player passed the start-up gates.
    static inline const engine::Sink<> OnLoadBackend{loadBackend_};
    static inline const engine::Sink<> OnRefreshUserData{refreshUserData_};
    static inline const engine::Sink<> OnRefreshTitleData{refreshTitleData_};
    // Redraw what depends on the balance and the challenge list.
    static inline const engine::Sink<> OnRefreshUI{refreshUI_};

    static void FinishLoadingBackend() { loadBackend_.Raise(); }
    static void RefreshUserData() { refreshUserData_.Raise(); }
    static void RefreshTitleData() { refreshTitleData_.Raise(); }
    static void RefreshUI() { refreshUI_.Raise(); }
};

}  // namespace game
