/*
 * Checks that the analytics sink writes each event as one JSON object on its own line and adds to
 * a file that already exists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "services/analytics/JsonLinesAnalytics.h"
#include "support/World.h"

TEST(JsonLinesAnalytics, AppendsOneEventALineWithParametersInOrder) {
    test::World world;
    const std::string path = world.dataDir() + "/analytics.jsonl";
    {
        services::JsonLinesAnalytics sink(path);
        sink.LogEvent("Jugo Trivolta");
        sink.LogEvent("spent_tickets",
                      {{"date_and_time", "22/12/2026 10:00:00"}, {"amount", 5}, {"source", "TrivoltaStart"}});
    }
    // A second sink on the same path must append; truncating the file would leave one line instead
    // of three.
    services::JsonLinesAnalytics(path).LogEvent("points", {{"points_amount", 12.5}});
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "Jugo Trivolta");
    // Parameters are stored as an array of name and value pairs, which keeps their order.
    EXPECT_EQ(lines[1]["params"],
              nlohmann::json::parse(
                  R"([["date_and_time","22/12/2026 10:00:00"],["amount",5],["source","TrivoltaStart"]])"));
    EXPECT_DOUBLE_EQ(lines[2]["params"][0][1].get<double>(), 12.5);
}
