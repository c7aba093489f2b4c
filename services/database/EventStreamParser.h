#pragma once
// Splits a server-sent event stream, fed in arbitrary pieces, into events (type and data).
// Comment lines (": keep-alive") and unknown fields are skipped.
#include <functional>
#include <string>

namespace services {

class EventStreamParser {
  public:
    using OnEvent = std::function<void(const std::string& type, const std::string& data)>;

    explicit EventStreamParser(OnEvent onEvent) : onEvent_(std::move(onEvent)) {}
    void Feed(const std::string& bytes);
    void Reset();

    // A stream that sends an endless line without a break is cut off rather than buffered.
    static constexpr size_t kMaxLine = 1 << 20;

  private:
    void Line(const std::string& line);
    OnEvent onEvent_;
    std::string partial_, type_, data_;
    bool hasData_ = false;
};

}  // namespace services
