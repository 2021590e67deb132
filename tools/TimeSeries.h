/*
 * Collects durations and works out each figure afresh from the whole sample when asked; an empty
 * sample gives 0 for every figure.
 */
#pragma once
// Summary figures of a sample of durations in milliseconds.

#include <algorithm>
#include <vector>

class TimeSeries {
public:
    void add(double milliseconds) { values.push_back(milliseconds); }
    bool empty() const { return values.empty(); }
    std::size_t size() const { return values.size(); }

    double sum() const {
        double total = 0;
        for (double v : values)
            total += v;
        return total;
    }
    double mean() const { return values.empty() ? 0 : sum() / static_cast<double>(values.size()); }
    double worst() const {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
    /// The value below which the given fraction (0..1) of the sample lies.
    double quantile(double fraction) const {
        if (values.empty())
            return 0;
        // nth_element reorders its input, so it works on a copy.
        std::vector<double> sorted = values;
        // The index is cut to a whole number, without interpolation: 10 values at 0.95 give 8.55,
        // so index 8, the ninth smallest.
        auto at = sorted.begin() + static_cast<std::ptrdiff_t>(fraction * (sorted.size() - 1));
        std::nth_element(sorted.begin(), at, sorted.end());
        return *at;
    }
    double median() const { return quantile(0.5); }
    double percentile95() const { return quantile(0.95); }

private:
    std::vector<double> values;
};
