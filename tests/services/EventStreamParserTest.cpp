/*
 * Checks that the event-stream parser yields the same type and data pairs wherever the bytes are
 * split between Feed calls, and that Reset discards an unfinished event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services/database/EventStreamParser.h"

namespace {

using Events = std::vector<std::pair<std::string, std::string>>;

// Events come out whole however the bytes are cut; comments, ids and CRLF line ends are taken in.
TEST(EventStreamParser, EventsSurviveAnyCutOfTheBytes) {
    const std::string stream =
        ": keep-alive\n\nid: 3\nevent: value\ndata: {\"a\":1}\n\nevent: value\r\ndata: x\r\ndata: y\r\n\r\n"
        "data: plain\n\n";
    // Two data lines join with a newline into "x\ny", an event without a type becomes "message",
    // and the keep-alive comment yields nothing.
    const Events expected = {{"value", "{\"a\":1}"}, {"value", "x\ny"}, {"message", "plain"}};
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, stream.size()}) {
        Events got;
        services::EventStreamParser parser(
            [&](const std::string& t, const std::string& d) { got.emplace_back(t, d); });
        for (size_t i = 0; i < stream.size(); i += piece) parser.Feed(stream.substr(i, piece));
        EXPECT_EQ(got, expected) << "pieces of " << piece;
    }
}

TEST(EventStreamParser, AResetDropsAHalfEvent) {
    Events got;
    services::EventStreamParser parser(
        [&](const std::string& t, const std::string& d) { got.emplace_back(t, d); });
    parser.Feed("event: value\ndata: hal");
    parser.Reset();
    // After the reset "f" is a line of its own, and the earlier type "value" is gone too.
    parser.Feed("f\n\ndata: whole\n\n");
    EXPECT_EQ(got, (Events{{"message", "whole"}}));
}

}  // namespace
