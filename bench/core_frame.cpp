// One frame of the engine with 1,000 active components and 100 waiting coroutines; one raise of an
// event with 100 subscribers.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"

using namespace engine;

namespace {
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// At 1/60 second a frame, 1,000 seconds last about 60,000 frames, so the coroutines stay suspended
// through nearly every timed frame.
Task Waiting() {
    for (;;) co_await WaitForSeconds{1000};
}

void BM_FrameWith1000ComponentsAnd100Coroutines(benchmark::State& state) {
    Engine::Get().Reset();
    // 100 parents with 10 children each give the 1,000 Counters; the parents carry none.
    SceneManager::Register("Bench", [](Scene&) {
        for (int i = 0; i < 100; ++i) {
            auto* parent = GameObject::Create("P" + std::to_string(i));
            for (int k = 0; k < 10; ++k)
                GameObject::Create("C", parent->transform())->AddComponent<Counter>();
        }
    });
    SceneManager::LoadScene("Bench");
    int started = 0;
    // Each root lends its first child, so the 100 coroutines are spread over 100 different
    // components.
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (started++ < 100)
            root->transform()->GetChild(0)->gameObject()->GetComponent<Counter>()->StartCoroutine(Waiting());
    // One untimed frame, so that work done only in the first frame stays out of the figure.
    Engine::Get().RunFrame(1.0 / 60);
    for (auto _ : state) Engine::Get().RunFrame(1.0 / 60);
    Engine::Get().Reset();
}
BENCHMARK(BM_FrameWith1000ComponentsAnd100Coroutines);

struct Handler {
    int calls = 0;
    void On() { ++calls; }
};

void BM_RaiseEventWith100Subscribers(benchmark::State& state) {
    Event<> event;
    std::vector<Handler> handlers(100);
    // The event keeps pointers into the vector, which is created at its full size and must not
    // grow afterwards.
    for (auto& h : handlers) event.Add<&Handler::On>(&h);
    for (auto _ : state) {
        event.Raise();
        benchmark::DoNotOptimize(handlers[0].calls);
    }
}
BENCHMARK(BM_RaiseEventWith100Subscribers);
}  // namespace
