#pragma once
// What the name prompt tells the player about a name it cannot take, shared by the start-up sign-in
// and the name gate: an empty field, a name of white space only (which the back end refuses), and
// the back end's refusal. A refused name is not sent again by itself: the player changes it first.
#include <string>

namespace engine {
class Text;
}
namespace services {
struct Error;
}

namespace game {

class DisplayNameEntry {
  public:
    static constexpr const char* kEmpty = "Escribí tu nombre para seguir.";
    static constexpr const char* kInvalid = "Ese nombre no es válido. Probá con otro.";

    // The message for a name that is not to be sent; empty text when it may be sent.
    [[nodiscard]] static std::string Problem(const std::string& name);
    // Whether a failed SetDisplayName was the back end refusing the name (no point in repeating it).
    [[nodiscard]] static bool IsRefusal(const services::Error& error);
    // Shows the message under the field; an empty message hides the label. Null label: nothing.
    static void Show(engine::Text* label, const std::string& message);
};

}  // namespace game
