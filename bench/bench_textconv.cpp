// SPDX-License-Identifier: MIT
// Conversions between numbers and texts per second; the goal is at least five million a second on one
// core for each direction.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/textconv.h"

namespace {

// The rates of items needed every 1 to 100 days, a few whole numbers and some extremes.
std::vector<float> sampleNumbers() {
    std::vector<float> numbers;
    for (int n = 1; n <= 100; ++n) {
        numbers.push_back(1.0f / static_cast<float>(n));
    }
    const float others[] = {0.0f,        7.0f, -7.0f,      53.0f,   1234567.0f,
                            12345678.0f, 2.5f, 0.0000001f, 3.4e38f, 12345675.0f};
    numbers.insert(numbers.end(), std::begin(others), std::end(others));
    return numbers;
}

void numberToTextRates(benchmark::State& state) {
    const std::vector<float> numbers = sampleNumbers();
    std::size_t next = 0;
    for (auto _ : state) {
        std::string text = kofferix::numberToText(numbers[next]);
        benchmark::DoNotOptimize(text);
        next = next + 1 == numbers.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(numberToTextRates);

void textToNumberRates(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const float number : sampleNumbers()) {
        texts.push_back(kofferix::numberToText(number));
    }
    const std::string others[] = {"7 days", " 1 2 . 5", "&HFFFF", "1e3", "", "abc", " 12%"};
    texts.insert(texts.end(), std::begin(others), std::end(others));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kofferix::textToNumber(texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(textToNumberRates);

void roundTrip(benchmark::State& state) {
    const std::vector<float> numbers = sampleNumbers();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kofferix::textToNumber(kofferix::numberToText(numbers[next])));
        next = next + 1 == numbers.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(roundTrip);

}  // namespace
