#pragma once
// The screen and pop-up manager: one per process, a child of the application context. It keeps no
// record of what is open; it broadcasts requests, and every registered screen or pop-up of the
// requested type opens or closes itself. Also broadcasts the interface-wide signals (hide or show
// everything, loading progress, the log-in hide and show, a refresh).
//
// Subscribing and unsubscribing (Add / Remove on a notification) replace the subscriber list as a
// whole, so a notification in progress runs over the list as it was when it began, in subscription
// order, and handlers may subscribe or unsubscribe meanwhile. With no subscriber nothing happens.
// Callers may raise OnScreenSelection or OnPopUpSelection directly; the effect is that of SetScreen
// or SetPopUp.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "game/core/PopUpType.h"
#include "game/core/ScreenType.h"
#include "game/core/UIStatus.h"

namespace game {

class UIManager : public engine::Component {
  public:
    engine::Event<UIStatus> OnChangeUIStatus;
    // (type, enable: true opens, fadeDuration in seconds)
    engine::Event<ScreenType, bool, float> OnScreenSelection;
    engine::Event<PopUpType, bool, float> OnPopUpSelection;
    // Loading progress, 0..1.
    engine::Event<float> onLoadingScreen;
    engine::Event<> onLoadingScreenStart;
    engine::Event<> onLoadingScreenEnd;
    engine::Event<> onUIRefresh;
    // The log-in hide and show signals.
    engine::Event<> onHideObj;
    engine::Event<> onShowObj;

    void SetScreen(ScreenType type, bool enable, float fadeDuration);
    void SetPopUp(PopUpType popUpType, bool enable, float fadeDuration);
    void HideUI();
    void ShowUI();
    // Hides the interface, then announces the start of a load.
    void LoadingStart();
    void Loading(float value);
    // Announces the end of a load; the interface stays hidden until ShowUI.
    void LoadingFinished();
    void HideObjects();
    void ShowObjects();
    // Shaped like SceneManager::sceneLoaded; the arguments are ignored.
    void RefreshUI(engine::Scene* scene, engine::LoadSceneMode mode);
};

}  // namespace game
