#pragma once
// The title-data keys that the client reads, each holding a list-encoded value of one record type.
namespace game::TitleDataKeys {

inline constexpr const char* kChallenges = "DesafiosDisponibles";  // Challenges
inline constexpr const char* kServerStatus = "ServerStatus";       // ServerStatusTrivo
inline constexpr const char* kGameVersion = "GameVersion";         // GameVersion
inline constexpr const char* kTerms = "Terms";                     // Terms
inline constexpr const char* kAbout = "AcercaDe";                  // About
inline constexpr const char* kResetTime = "ResetTime";             // ResetTimeInfo
inline constexpr const char* kBanner = "Banner";                   // BannerInfo
inline constexpr const char* kInfoTrivolta = "InfoTrivolta";       // TrivoltaInfo

}  // namespace game::TitleDataKeys
