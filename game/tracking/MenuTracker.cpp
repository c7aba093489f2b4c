/*
 * Each tab click sends one fixed event name without parameters; with no analytics service the
 * click is dropped silently.
 */
#include "game/tracking/MenuTracker.h"

#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace game {
namespace {
void Send(const char* name) {
    if (auto* analytics = services::Services::Get().analytics) analytics->LogEvent(name);
}
}  // namespace

void MenuTracker::ClickDesafio() {
    Send("Vio seccion Desafios");
}
void MenuTracker::ClickPremios() {
    Send("Vio seccion Notificaciones");
}

}  // namespace game
