#pragma once
// The median of a benchmark's runs (0 for none): the figure the ratios use,
// since one run slowed by a passing load moves it least.
#include <algorithm>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace bench
