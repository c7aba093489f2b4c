#pragma once
// The server switch (title data "ServerStatus"): Status "Off" closes the game with Message.
#include <string>

#include "engine/json/JsonRecord.h"

namespace game {

struct ServerStatusTrivo {
    std::string Status;
    std::string Message;
};
JSON_RECORD(ServerStatusTrivo, Status, Message)

}  // namespace game
