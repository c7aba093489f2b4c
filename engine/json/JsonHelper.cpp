/*
 * Holds the parts of JsonHelper that do not depend on the record type: the shared warning and the
 * per-thread simdjson parser.
 */
#include "engine/json/JsonHelper.h"

#include "engine/log/Log.h"

namespace engine {

void JsonHelper::ReportBad(const char* expected) {
    Log::Warning(std::string("JSON value is not ") + expected + "; no records read");
}

#if TRIVIA_HAVE_SIMDJSON
namespace json::simd {
// Each parse reuses the parser's buffers, so elements from the previous parse on this thread
// become invalid.
simdjson::dom::parser& ThreadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}
}  // namespace json::simd
#endif

}  // namespace engine
