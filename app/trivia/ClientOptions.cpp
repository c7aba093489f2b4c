/*
 * Reads the arguments in one pass from left to right, then checks and trims the server URL. Each
 * failure writes its reason to *error and returns nothing at once, while success leaves *error
 * untouched. Options that take a value share one lambda, which moves the loop index past that
 * value.
 */
#include "ClientOptions.h"

#include <stdexcept>

std::optional<ClientOptions> ClientOptions::Parse(const std::vector<std::string>& args, std::string* error) {
    ClientOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures i by reference, so taking the value also skips it in the loop. An empty value
        // is refused like a missing one.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                *error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--whoami") {
            o.whoami = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--server") {
            if (!value(o.server)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--exit-on-scene") {
            if (!value(o.exitOnScene)) return std::nullopt;
        } else if (a == "--autoplay") {
            std::string n;
            if (!value(n)) return std::nullopt;
            // stoi throws for text that is no number and for one too large; both become 0, which
            // the check below refuses.
            try {
                o.autoplay = std::stoi(n);
            } catch (const std::exception&) {
                o.autoplay = 0;
            }
            if (o.autoplay < 1) {
                *error = "--autoplay takes a number of games, 1 or more";
                return std::nullopt;
            }
        } else if (a == "--screenshots") {
            if (!value(o.screenshots)) return std::nullopt;
        } else if (a == "--platform") {
            std::string kind;
            if (!value(kind)) return std::nullopt;
            if (kind == "android")
                o.platform = engine::RuntimePlatform::Android;
            else if (kind == "ios")
                o.platform = engine::RuntimePlatform::IPhonePlayer;
            else if (kind == "desktop")
                o.platform = engine::RuntimePlatform::LinuxPlayer;
            else {
                *error = "--platform takes android, ios or desktop, not \"" + kind + "\"";
                return std::nullopt;
            }
        } else {
            *error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // rfind from position 0 can match only at the start, so this is a prefix test. An empty server
    // passes, as it selects the embedded one.
    if (!o.server.empty() && o.server.rfind("http://", 0) != 0 && o.server.rfind("https://", 0) != 0) {
        *error = "--server takes an http:// or https:// URL";
        return std::nullopt;
    }
    while (!o.server.empty() && o.server.back() == '/') o.server.pop_back();
    // The trailing slashes are gone by now, so the client can append its own "/" without doubling
    // it.
    return o;
}
