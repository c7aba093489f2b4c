/*
 * Gives each sign-in status a fixed text; a value outside the enumerators falls past the switch
 * and reads as "InternalError".
 */
#include "services/platform/GameServicesSignIn.h"

namespace services {

const char* ToString(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success:
            return "Success";
        case SignInStatus::Canceled:
            return "Canceled";
        case SignInStatus::NetworkError:
            return "NetworkError";
        case SignInStatus::InternalError:
            return "InternalError";
        case SignInStatus::DeveloperError:
            return "DeveloperError";
    }
    return "InternalError";
}

}  // namespace services
