#pragma once
// The checks a list of challenge records ("DesafiosDisponibles") passes before the console stores
// it: every member the client and the scoring read, present, of its type and within its range;
// pictures and videos that this server hosts exist; a date in a name is a real day; ids and names
// are unique. Members it does not know are carried as they are.
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace server {

class ChallengeRecords {
  public:
    // Whether this server serves the path of a hosted link ("/pictures/a.png", "/videos/b.mp4").
    using HostedExists = std::function<bool(const std::string& path)>;

    static constexpr int64_t kMaxCooldownMinutes = 366LL * 24 * 60;

    // Throws ApiError 400 naming the record (position and name) and the member at fault.
    // `categories` are the question bank's categories, folded (TextFold).
    static void Check(const nlohmann::json& records, const HostedExists& hostedExists,
                      const std::set<std::string>& categories);
};

}  // namespace server
