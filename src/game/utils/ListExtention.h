#pragma once
// Helpers on lists the game shuffles and draws from.
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

class ListExtention {
public:
    // Fisher-Yates with a freshly seeded generator. The seed is drawn from the
    // engine's generator so that a run started with --seed repeats itself.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(engine::Random::Generator()()));
        for (size_t n = list.size(); n >= 2; --n) {
            std::uniform_int_distribution<size_t> pick(0, n - 1);
            const size_t k = pick(rng);
            std::swap(list[k], list[n - 1]);
        }
    }
    template <typename T>
    static void Shuffle(std::vector<T>& list, int times) {
        for (int i = 0; i < times; ++i) Shuffle(list);
    }

    template <typename T>
    static T& RandomItem(std::vector<T>& list) {
        if (list.empty()) throw std::runtime_error("Cannot select a random item from an empty list");
        return list[RandomIndex(list.size())];
    }
    template <typename T>
    static const T& RandomItem(const std::vector<T>& list) {
        if (list.empty()) throw std::runtime_error("Cannot select a random item from an empty list");
        return list[RandomIndex(list.size())];
    }

    template <typename T>
    static T RemoveRandom(std::vector<T>& list) {
        if (list.empty()) throw std::runtime_error("Cannot remove a random item from an empty list");
        const size_t index = RandomIndex(list.size());
        T item = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }

    // minimum <= value <= maximum, both ends included.
    template <typename T>
    static bool IsIn(const T& value, const T& minimum, const T& maximum) {
        return !(value < minimum) && !(maximum < value);
    }

private:
    static size_t RandomIndex(size_t count) {
        std::uniform_int_distribution<size_t> pick(0, count - 1);
        return pick(engine::Random::Generator());
    }
};
