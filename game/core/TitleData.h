#pragma once
// The title data service: fetches the back end's whole title data after sign-in and on every
// refresh, and keeps the last dictionary received. One instance, a child of the application context.
//
// LoadTitleData runs on OnLoadBackend and OnRefreshTitleData (subscribed from Awake for the
// component's lifetime). Without a back-end session it does nothing. A success replaces Data whole; an empty
// result is taken as "no dictionary" and keeps the previous Data. A failure repeats the fetch with
// the shared back-off (first repeat at once, no limit) and logs the back end's report.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/Backoff.h"
#include "services/backend/BackendRecords.h"

namespace game {

class TitleData : public engine::Component {
  public:
    // Absent until the first successful fetch.
    std::optional<services::TextMap> Data;

    void Awake() override;

    void LoadTitleData();

    // The value of a key of the cached dictionary; null when the dictionary is absent or lacks it.
    [[nodiscard]] const std::string* Find(const std::string& key) const;

  private:
    engine::Backoff retry_;
    engine::ScopedConnection onLoadBackend_, onRefresh_;
};

}  // namespace game
