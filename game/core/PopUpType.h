#pragma once
// The pop-ups that can be opened and closed by type. Values are fixed: layouts store them as
// integers.
#include <cstdint>

namespace game {

enum class PopUpType : int32_t {
    PlayChallenge = 0,
    PlayTrivo = 1,
    AboutUs = 2,
    Settings = 3,
    TyC = 4,
    Info = 5,
    NotificationLeaderboard = 6,
    ChangeProfile = 7,
    Help = 8,
    AuthPopUp = 9,
    DeleteAccount = 10,
    UpdateApp = 11,
    PopupCommunicate = 12,
    ServerOff = 13,
    LoadingData = 14,
    Notification = 15,
};

}  // namespace game
