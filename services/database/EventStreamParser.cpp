/*
 * Gathers bytes into lines and lines into events. Feed joins pieces in partial_ until a newline
 * arrives, Line collects the fields, and a blank line hands the event to onEvent_.
 */
#include "services/database/EventStreamParser.h"

namespace services {

void EventStreamParser::Reset() {
    partial_.clear();
    type_.clear();
    data_.clear();
    hasData_ = false;
}

void EventStreamParser::Feed(const std::string& bytes) {
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        partial_.append(bytes, start, i - start);
        // A \r\n ending may be split between two pieces, so the \r is dropped from the joined
        // line.
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        std::string line = std::move(partial_);
        partial_.clear();
        Line(line);
        start = i + 1;
    }
    partial_.append(bytes, start, std::string::npos);
    if (partial_.size() > kMaxLine) Reset();
}

void EventStreamParser::Line(const std::string& line) {
    if (line.empty()) {
        // An event without a data line is dropped, while a bare "data:" still delivers an empty
        // string.
        if (hasData_) onEvent_(type_.empty() ? "message" : type_, data_);
        type_.clear();
        data_.clear();
        hasData_ = false;
        return;
    }
    if (line[0] == ':') return;
    const size_t colon = line.find(':');
    const std::string field = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    if (field == "event") {
        type_ = value;
    } else if (field == "data") {
        // "data: a" followed by "data: b" gives a, a newline, then b.
        if (hasData_) data_ += '\n';
        data_ += value;
        hasData_ = true;
    }
}

}  // namespace services
