/*
 * Holds one process-wide registry, built on first use; Install overwrites every pointer, nulls
 * included.
 */
#include "services/Services.h"

namespace services {

namespace {
Services& Instance() {
    static Services services;
    return services;
}
}  // namespace

Services& Services::Get() {
    return Instance();
}

void Services::Install(const Services& services) {
    Instance() = services;
}

}  // namespace services
