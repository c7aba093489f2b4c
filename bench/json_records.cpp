// Decoding JSON records: one question page of 10,000 Spanish questions (about 2 MB, accents included) through
// the fast path and through nlohmann's document, and FromJson of 100 challenge records.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/json/JsonHelper.h"
#include "game/core/Challenges.h"
#include "game/core/QuestionsSerializable.h"

namespace {

// Values depend on the index alone, so both page benchmarks, asking for the same count, decode
// identical text.
std::string QuestionPage(int count) {
    static const char* categories[] = {"Geografía",     "Historia",       "Ciencia", "Deportes",
                                       "Cine y Series", "Música",         "Arte",    "Tecnología",
                                       "Naturaleza",    "Cultura General"};
    nlohmann::json questions = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // nlohmann turns a braced list into an object when each element is a pair starting with a
        // string, so this pushes one object per question. Categories repeat every 10 records,
        // subtypes every 7 and difficulties every 3; record 4 gets "Cine y Series", "subtipo-4"
        // and "media".
        questions.push_back(
            {{"question", "¿En qué año ocurrió el acontecimiento Nº " + std::to_string(i) + "?"},
             {"right", "Año " + std::to_string(1500 + i % 500)},
             {"wrong", "Ningún año"},
             {"worngTwo", "Después"},
             {"wrongThree", "¡Nunca!"},
             {"category", categories[i % 10]},
             {"SubTipo", "subtipo-" + std::to_string(i % 7)},
             {"Dificultad", i % 3 == 0   ? "fácil"
                            : i % 3 == 1 ? "media"
                                         : "difícil"},
             {"ID", "q" + std::to_string(100000 + i)}});
    }
    return nlohmann::json{{"total", count},  {"totalPages", 3}, {"currentPage", 1},
                          {"nextPage", "2"}, {"prevPage", ""},  {"questions", questions}}
        .dump();
}

// The list is sized first and its records filled in place; fields not assigned here keep the
// defaults of game::Challenges.
std::string ChallengeList(int count) {
    std::vector<game::Challenges> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& c = list[static_cast<size_t>(i)];
        c.Nombre = "Desafío " + std::to_string(i);
        c.Id = std::to_string(i);
        c.CoolDownDesafioMinutos = 60;
        c.Prendido = "si";
        c.DescripcionDesafio = "Responde preguntas del patrocinador y gana tickets extra en este desafío.";
        c.Priority = i;
        c.PreguntasAResponder = 10;
        c.TiempoParaResponder = 15;
        c.LinkIconoDesafio = "https://cdn.example/icons/desafio" + std::to_string(i) + ".png";
        c.LinkImagenMarca = "https://cdn.example/marcas/" + std::to_string(i) + ".png";
        // Even indexes get true, so 100 records split into 50 and 50.
        c.TieneLeaderboard = i % 2 == 0;
        c.LinkWeb = "https://sponsor.example/promo";
        c.CallToAction = "https://sponsor.example/cta";
    }
    return engine::JsonHelper::ToJson(list);
}

void BM_QuestionPage10000(benchmark::State& state) {
    const std::string page = QuestionPage(10000);
    // This is the size of one page, not a total over the iterations.
    state.counters["bytes"] = static_cast<double>(page.size());
    for (auto _ : state) {
        // `decoded` is destroyed at the end of each pass, so freeing the records is timed together
        // with decoding them.
        auto decoded = engine::JsonHelper::Decode<game::QuestionsSerializable>(page);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_QuestionPage10000)->Unit(benchmark::kMillisecond);

void BM_QuestionPage10000ThroughNlohmann(benchmark::State& state) {
    const std::string page = QuestionPage(10000);
    for (auto _ : state) {
        // Parsing stays inside the loop on purpose of the comparison: building the whole document
        // tree, and freeing it when the statement ends, is part of this path's cost.
        auto decoded =
            engine::JsonHelper::DecodeValue<game::QuestionsSerializable>(nlohmann::json::parse(page));
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_QuestionPage10000ThroughNlohmann)->Unit(benchmark::kMillisecond);

void BM_FromJson100Challenges(benchmark::State& state) {
    const std::string list = ChallengeList(100);
    for (auto _ : state) {
        // The template argument is the element type, although the text holds an array of them.
        auto decoded = engine::JsonHelper::FromJson<game::Challenges>(list);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_FromJson100Challenges)->Unit(benchmark::kMicrosecond);

}  // namespace
