#pragma once
// An Event that lives for the whole process (a static) and is emptied by ProcessState::ResetAll.
// The reset is registered by the event's own construction, so it exists exactly where the event
// is linked in: a registration kept in a file of its own, which nothing references, is dropped
// by the linker together with that file.
#include "engine/core/Event.h"
#include "engine/core/ProcessState.h"

namespace engine {

template <class... Args>
class ProcessEvent : public Event<Args...> {
  public:
    ProcessEvent() {
        ProcessState::OnReset([this] { this->Clear(); });
    }
};

}  // namespace engine
