/*
 * Logs the warning for a member whose JSON type does not fit its field, naming both record and
 * member.
 */
#include "engine/json/JsonRecord.h"

#include "engine/log/Log.h"

namespace engine::json {

void ReportWrongType(std::string_view record, std::string_view member) {
    Log::Warning("JSON member \"" + std::string(member) + "\" of " + std::string(record) +
                 " has the wrong type; left empty");
}

}  // namespace engine::json
