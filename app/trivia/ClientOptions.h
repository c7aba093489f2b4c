#pragma once
// The command line of the client.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"

struct ClientOptions {
    std::string server;  // empty: start the embedded server
    engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer;
    std::string dataDir;  // empty: the user's data folder
    bool headless = false;
    std::string screenshot;
    std::string exitOnScene;
    bool help = false;
    bool whoami = false;
    int autoplay = 0;         // games the bot plays, headless; 0: none
    std::string screenshots;  // with autoplay: a PNG of each screen the bot passes, in this folder

    static constexpr const char* kHelp = R"(trivia: the trivia game client.

Usage: trivia [options]

  --server URL            use the back end at URL (default: start one inside the client)
  --platform KIND         android, ios or desktop (default): the sign-in path to take
  --data-dir DIR          keep preferences, the device id and the embedded server's data in DIR
                          (default: $XDG_DATA_HOME/trivia, or ~/.local/share/trivia)
  --whoami                print the player id of whoever plays from the data folder (the PLAYER
                          of trivia-server grant-item) and exit
  --headless              no window
  --screenshot FILE       render off-screen, write the screen to FILE (PNG) once the scene settles, exit
  --exit-on-scene NAME    exit with status 0 when the scene NAME is shown
  --autoplay N            play N main games with a bot, headless, printing a transcript
  --screenshots DIR       with --autoplay: write a PNG of each screen the bot passes into DIR
  --help                  this text
)";

    // Nothing, with the reason in *error, for an unknown option or a missing or bad value.
    [[nodiscard]] static std::optional<ClientOptions> Parse(const std::vector<std::string>& args,
                                                            std::string* error);
};
