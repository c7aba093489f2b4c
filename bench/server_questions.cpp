// A question page of 10,000 served over loopback by the real server (keep-alive connection; the
// time of one GET from request to the last byte).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include "server/content/Content.h"
#include "support/TestServer.h"

namespace {

void BM_QuestionPage10000(benchmark::State& state) {
    test::TestServer server(0);
    nlohmann::json bank = nlohmann::json::array();
    for (int i = 1; i <= 10000; ++i) bank.push_back(test::FixtureQuestion(i, "Ciencia y Tecnología"));
    (void)server.context().content().ImportQuestions(bank);
    httplib::Client client("127.0.0.1", server.server().port());
    client.set_keep_alive(true);
    size_t bytes = 0;
    for (auto _ : state) {
        auto reply = client.Get("/public/questions?limit=10000&page=1");
        if (!reply || reply->status != 200) state.SkipWithError("request failed");
        bytes += reply->body.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_QuestionPage10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
