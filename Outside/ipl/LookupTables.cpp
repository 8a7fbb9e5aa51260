// Histograms, histogram equalisation and table lookup ("contrast stretch").
//
// A table of n keys gives every pixel value v the entry k whose keys hold it:
// key[k] <= v < key[k + 1], the last entry reaching up to 255. Values of a
// lookup are saturated to 0..255. Each channel uses the table of its own
// position in memory (tables[0] for the first channel).
//
// Equalisation maps each channel on its own through the cumulative counts of
// its table (as iplComputeHisto filled it):
// v -> round(255 * (cdf(v) - cdf(first)) / (pixels - cdf(first))), where
// "first" is the lowest entry that occurs; a channel with a single value is
// left as it is.
#include "Outside/ipl/ImageViews.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using ValueMap = std::array<int, 256>;

bool IsUsable(const IplLUT* table)
{
    return table && table->num > 0 && table->num <= 4096 && table->key && table->value;
}

// The entry of every pixel value; -1 where no key holds it.
std::array<int, 256> EntryOfValue(const IplLUT& table)
{
    std::array<int, 256> entry;
    entry.fill(-1);
    for (int k = 0; k < table.num; ++k) {
        const int from = std::max(table.key[k], 0);
        const int to = k + 1 < table.num ? std::min(table.key[k + 1], 256) : 256;
        for (int v = from; v < to; ++v)
            entry[v] = k;
    }
    return entry;
}

std::vector<cv::Mat> Channels(const cv::Mat& image)
{
    std::vector<cv::Mat> channels;
    cv::split(image, channels);
    return channels;
}

// Applies one value map per channel.
void Apply(const cv::Mat& source, cv::Mat& destination, const std::vector<ValueMap>& maps)
{
    cv::Mat table(1, 256, CV_8UC(source.channels()));
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < source.channels(); ++c)
            table.ptr<std::uint8_t>(0)[v * source.channels() + c] =
                static_cast<std::uint8_t>(std::clamp(maps[c][v], 0, 255));
    cv::LUT(source, table, destination);
}

std::array<long, 256> Histogram(const cv::Mat& channel)
{
    std::array<long, 256> counts{};
    for (int y = 0; y < channel.rows; ++y) {
        const std::uint8_t* row = channel.ptr<std::uint8_t>(y);
        for (int x = 0; x < channel.cols; ++x)
            ++counts[row[x]];
    }
    return counts;
}

// Maps every value through the cumulative count of the entries up to its own.
ValueMap EqualisingMap(const IplLUT& table)
{
    std::vector<long> cumulative(static_cast<std::size_t>(table.num));
    long total = 0;
    int first = -1;
    for (int k = 0; k < table.num; ++k) {
        const long count = std::max(table.value[k], 0);
        if (first < 0 && count > 0)
            first = k;
        total += count;
        cumulative[k] = total;
    }
    const auto entry = EntryOfValue(table);
    ValueMap map;
    for (int v = 0; v < 256; ++v)
        map[v] = v;
    if (first < 0 || cumulative[first] == total)
        return map;
    const long base = cumulative[first];
    for (int v = 0; v < 256; ++v) {
        if (entry[v] < 0)
            continue;
        const long below = entry[v] < first ? base : cumulative[entry[v]];
        map[v] = static_cast<int>(std::lround(255.0 * static_cast<double>(below - base) / static_cast<double>(total - base)));
    }
    return map;
}

// Maps each channel through the value map made from its own table; nothing
// is written unless every channel has a usable table.
template <typename MakeMap>
void MapChannels(IplImage* source, IplImage* destination, IplLUT** tables, MakeMap makeMap)
{
    ipl::GuardedVoid([&] {
        auto pair = ipl::ViewPair(source, destination);
        if (!pair || !tables)
            return;
        std::vector<ValueMap> maps;
        for (int c = 0; c < pair->source.channels(); ++c) {
            if (!IsUsable(tables[c]))
                return;
            const std::optional<ValueMap> map = makeMap(*tables[c]);
            if (!map)
                return;
            maps.push_back(*map);
        }
        Apply(pair->source, pair->destination, maps);
    });
}

} // namespace

extern "C" {

void iplComputeHisto(IplImage* source, IplLUT** tables)
{
    ipl::GuardedVoid([&] {
        auto image = ipl::View(source);
        if (!image || !tables)
            return;
        const auto channels = Channels(*image);
        for (std::size_t c = 0; c < channels.size(); ++c) {
            IplLUT* table = tables[c];
            if (!IsUsable(table))
                return;
            const auto counts = Histogram(channels[c]);
            const auto entry = EntryOfValue(*table);
            std::fill_n(table->value, table->num, 0);
            for (int v = 0; v < 256; ++v)
                if (entry[v] >= 0)
                    table->value[entry[v]] += static_cast<int>(counts[v]);
        }
    });
}

void iplHistoEqualize(IplImage* source, IplImage* destination, IplLUT** tables)
{
    MapChannels(source, destination, tables, [](const IplLUT& table) -> std::optional<ValueMap> {
        return EqualisingMap(table);
    });
}

void iplContrastStretch(IplImage* source, IplImage* destination, IplLUT** tables)
{
    MapChannels(source, destination, tables, [](const IplLUT& table) -> std::optional<ValueMap> {
        if (table.interpolateType != IPL_LUT_LOOKUP)
            return std::nullopt;
        const auto entry = EntryOfValue(table);
        ValueMap map;
        for (int v = 0; v < 256; ++v)
            map[v] = entry[v] >= 0 ? table.value[entry[v]] : v;
        return map;
    });
}

} // extern "C"
