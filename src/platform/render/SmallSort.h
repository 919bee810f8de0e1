#pragma once
// Stable insertion sort for the handful of cameras and canvases sorted every
// frame: std::stable_sort takes a temporary buffer from the heap each call.
#include <iterator>
#include <utility>

namespace engine {

template <typename It, typename Less>
void StableSortSmall(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace engine
