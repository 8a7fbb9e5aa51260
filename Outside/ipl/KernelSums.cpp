#include "Outside/ipl/KernelSums.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ipl {

namespace {

// The largest magnitude a weighted sum of 8-bit pixels can reach.
long long LargestSum(const IplConvKernel& kernel)
{
    long long total = 0;
    for (int i = 0; i < kernel.columns * kernel.rows; ++i)
        total += std::llabs(kernel.values[i]);
    return total * 255;
}

enum class SumType { Short, Int, Long };

// The type sums of `Sum` are worked in: modulo its width, without the
// undefined overflow of signed types (16-bit sums are worked in int, whose
// products of their operands cannot overflow). A sum known to fit `Sum` at
// the end comes out exact whatever its terms did on the way.
template <typename Sum>
using Work = std::conditional_t<(sizeof(Sum) < sizeof(int)), int, std::make_unsigned_t<Sum>>;

template <typename Sum>
Sum Wrapped(Work<Sum> value)
{
    return static_cast<Sum>(value);
}

// Most kernels in use weigh most taps alike (a box, a high pass): their sum
// is that weight times the box sum, which costs a few additions a pixel, plus
// the few taps that differ, each weighted by its difference.
struct CommonWeight {
    int weight = 0;
    std::vector<int> taps; // indices of the taps that differ from it
};

std::optional<CommonWeight> FindCommonWeight(const IplConvKernel& kernel)
{
    const int count = kernel.columns * kernel.rows;
    std::map<int, int> counts;
    for (int t = 0; t < count; ++t)
        ++counts[kernel.values[t]];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const int direct = count - (counts.count(0) ? counts[0] : 0);
    const int differing = count - most->second;
    // The box: columns - 1 additions a row, rows additions and a product.
    if (most->first == 0 || kernel.columns - 1 + kernel.rows + 1 + differing >= direct)
        return std::nullopt;
    CommonWeight common{most->first, {}};
    for (int t = 0; t < count; ++t)
        if (kernel.values[t] != common.weight)
            common.taps.push_back(t);
    return common;
}

SumType NarrowestSum(const IplConvKernel& kernel)
{
    const long long largest = LargestSum(kernel);
    if (largest <= std::numeric_limits<std::int16_t>::max())
        return SumType::Short;
    return largest <= std::numeric_limits<std::int32_t>::max() ? SumType::Int : SumType::Long;
}

// One output row in a single pass for 16-bit sums: `B` box rows times the
// common weight plus `T` weighted taps, shifted and saturated. The counts are
// constants, so the loop over the row is vectorised whole.
template <int B, int T>
void FusedShortRow(const std::uint16_t* const* boxRows, std::int16_t common, const std::uint8_t* const* tapRows,
                   const std::int16_t* tapWeights, int length, int shift, std::uint8_t* __restrict out)
{
    std::array<const std::uint16_t*, B> boxes{};
    std::array<const std::uint8_t*, T> taps{};
    std::array<std::int16_t, T> weights{};
    std::copy_n(boxRows, B, boxes.begin());
    std::copy_n(tapRows, T, taps.begin());
    std::copy_n(tapWeights, T, weights.begin());
    for (int e = 0; e < length; ++e) {
        std::int16_t box = 0;
#pragma GCC unroll 16
        for (int b = 0; b < B; ++b)
            box = static_cast<std::int16_t>(box + boxes[static_cast<std::size_t>(b)][e]);
        auto sum = static_cast<std::int16_t>(box * common);
#pragma GCC unroll 16
        for (int t = 0; t < T; ++t)
            sum = static_cast<std::int16_t>(sum + weights[static_cast<std::size_t>(t)] *
                                                      taps[static_cast<std::size_t>(t)][e]);
        out[e] = static_cast<std::uint8_t>(std::clamp<std::int16_t>(static_cast<std::int16_t>(sum >> shift), 0, 255));
    }
}

using FusedShortRowFn = void (*)(const std::uint16_t* const*, std::int16_t, const std::uint8_t* const*,
                                 const std::int16_t*, int, int, std::uint8_t*);

// The most taps a single-pass row takes.
constexpr int kMostFusedTaps = 9;

// The single-pass row of 1 to sizeof...(T) taps.
template <std::size_t... T>
FusedShortRowFn TapRowFor(int taps, std::index_sequence<T...>)
{
    constexpr FusedShortRowFn rows[] = {&FusedShortRow<0, static_cast<int>(T) + 1>...};
    return taps >= 1 && taps <= static_cast<int>(sizeof...(T)) ? rows[taps - 1] : nullptr;
}

// The single-pass row for these counts, or null.
FusedShortRowFn FusedShortRowFor(int boxes, int taps)
{
    if (boxes == 0)
        return TapRowFor(taps, std::make_index_sequence<kMostFusedTaps>{});
    if (taps > 1)
        return nullptr;
    if (boxes == 3)
        return taps ? &FusedShortRow<3, 1> : &FusedShortRow<3, 0>;
    if (boxes == 5)
        return taps ? &FusedShortRow<5, 1> : &FusedShortRow<5, 0>;
    return nullptr;
}

// One kernel's pass over the picture, output row by output row. It keeps
// the source rows the kernel covers, each padded by repeated edge pixels:
// (columns - 1 - anchorX) before and anchorX after, so that tap i of output
// pixel x reads element (x + columns - 1 - i) * channels + c. A row is
// padded when first needed, and output row y never needs a source row above
// y that it did not need before: the destination may be the source.
class KernelPass {
public:
    KernelPass(const cv::Mat& source, const IplConvKernel& kernel)
        : m_source(source), m_kernel(kernel), m_channels(source.channels()), m_length(source.cols * m_channels),
          m_paddedLength((source.cols + kernel.columns - 1) * m_channels), m_type(NarrowestSum(kernel)),
          m_padded(static_cast<std::size_t>(m_paddedLength) * kernel.rows),
          m_tags(static_cast<std::size_t>(kernel.rows), std::numeric_limits<int>::min()),
          m_common(FindCommonWeight(kernel))
    {
        if (m_common) {
            m_boxes.resize(static_cast<std::size_t>(m_length) * kernel.rows);
            m_boxTags.assign(static_cast<std::size_t>(kernel.rows), std::numeric_limits<int>::min());
        }
    }

    SumType Type() const { return m_type; }

    int Shift() const { return m_kernel.shiftRight; }

    // Output row y stored saturated in a single pass, when the sums are
    // 16-bit and the kernel is of a kind FusedShortRowFor takes.
    bool FusedRow(int y, std::uint8_t* out)
    {
        if (m_type != SumType::Short)
            return false;
        std::array<const std::uint16_t*, 5> boxes{};
        std::array<const std::uint8_t*, kMostFusedTaps> taps{};
        std::array<std::int16_t, kMostFusedTaps> weights{};
        int boxCount = 0;
        int tapCount = 0;
        const auto addTap = [&](int t, long long weight) {
            if (tapCount == kMostFusedTaps)
                return false;
            const int j = t / m_kernel.columns;
            const int i = t % m_kernel.columns;
            taps[static_cast<std::size_t>(tapCount)] =
                PaddedRow(y + m_kernel.anchorY - j) + (m_kernel.columns - 1 - i) * m_channels;
            weights[static_cast<std::size_t>(tapCount++)] = static_cast<std::int16_t>(weight);
            return true;
        };
        std::int16_t common = 0;
        if (m_common) {
            const int differing = static_cast<int>(m_common->taps.size());
            if (m_kernel.rows > static_cast<int>(boxes.size()) || !FusedShortRowFor(m_kernel.rows, differing))
                return false;
            common = static_cast<std::int16_t>(m_common->weight);
            for (int j = 0; j < m_kernel.rows; ++j)
                boxes[static_cast<std::size_t>(boxCount++)] = BoxRow(y + m_kernel.anchorY - j);
            for (const int t : m_common->taps)
                addTap(t, static_cast<long long>(m_kernel.values[t]) - m_common->weight);
        } else {
            for (int t = 0; t < m_kernel.columns * m_kernel.rows; ++t)
                if (m_kernel.values[t] != 0 && !addTap(t, m_kernel.values[t]))
                    return false;
        }
        const FusedShortRowFn row = FusedShortRowFor(boxCount, tapCount);
        if (!row)
            return false;
        row(boxes.data(), common, taps.data(), weights.data(), m_length, Shift(), out);
        return true;
    }

    // The sums of output row y, in `Sum`, which holds them.
    template <typename Sum>
    void Sums(int y, Sum* sums)
    {
        if (m_common)
            return BoxSums(y, sums);
        std::fill(sums, sums + m_length, Sum{0});
        for (int j = 0; j < m_kernel.rows; ++j) {
            const std::uint8_t* row = PaddedRow(y + m_kernel.anchorY - j);
            for (int i = 0; i < m_kernel.columns; ++i) {
                const Sum weight = static_cast<Sum>(m_kernel.values[j * m_kernel.columns + i]);
                if (weight != 0)
                    AddWeighted(row + (m_kernel.columns - 1 - i) * m_channels, weight, sums);
            }
        }
    }

private:
    template <typename Sum>
    void AddWeighted(const std::uint8_t* in, Sum weight, Sum* sums) const
    {
        const auto w = static_cast<Work<Sum>>(weight);
        for (int e = 0; e < m_length; ++e)
            sums[e] = Wrapped<Sum>(static_cast<Work<Sum>>(sums[e]) + w * static_cast<Work<Sum>>(in[e]));
    }

    // The common weight times the box sum, then the differing taps.
    template <typename Sum>
    void BoxSums(int y, Sum* sums)
    {
        const std::uint16_t* first = BoxRow(y + m_kernel.anchorY);
        for (int e = 0; e < m_length; ++e)
            sums[e] = Wrapped<Sum>(static_cast<Work<Sum>>(first[e]));
        for (int j = 1; j < m_kernel.rows; ++j) {
            const std::uint16_t* box = BoxRow(y + m_kernel.anchorY - j);
            for (int e = 0; e < m_length; ++e)
                sums[e] = Wrapped<Sum>(static_cast<Work<Sum>>(sums[e]) + static_cast<Work<Sum>>(box[e]));
        }
        const auto common = static_cast<Work<Sum>>(m_common->weight);
        if (m_common->weight != 1)
            for (int e = 0; e < m_length; ++e)
                sums[e] = Wrapped<Sum>(static_cast<Work<Sum>>(sums[e]) * common);
        for (const int t : m_common->taps) {
            const int j = t / m_kernel.columns;
            const int i = t % m_kernel.columns;
            const long long difference = static_cast<long long>(m_kernel.values[t]) - m_common->weight;
            AddWeighted(PaddedRow(y + m_kernel.anchorY - j) + (m_kernel.columns - 1 - i) * m_channels,
                        static_cast<Sum>(static_cast<Work<Sum>>(difference)), sums);
        }
    }

    // The place of row `index` in a ring of kernel-height rows of `length`
    // elements, by its index modulo the height; `fresh` when the place held
    // another row and is to be filled.
    template <typename T>
    T* RingRow(std::vector<T>& ring, std::vector<int>& tags, std::size_t length, int index, bool& fresh) const
    {
        const int rows = m_kernel.rows;
        const auto slot = static_cast<std::size_t>(((index % rows) + rows) % rows);
        fresh = tags[slot] != index;
        tags[slot] = index;
        return ring.data() + slot * length;
    }

    // The sums of `columns` neighbours along source row `index` (at most
    // 31 x 255: 16 bits), kept like the padded rows.
    const std::uint16_t* BoxRow(int index)
    {
        bool fresh = false;
        std::uint16_t* out = RingRow(m_boxes, m_boxTags, static_cast<std::size_t>(m_length), index, fresh);
        if (!fresh)
            return out;
        const std::uint8_t* in = PaddedRow(index);
        std::copy(in, in + m_length, out);
        for (int i = 1; i < m_kernel.columns; ++i) {
            const std::uint8_t* tap = in + i * m_channels;
            for (int e = 0; e < m_length; ++e)
                out[e] = static_cast<std::uint16_t>(out[e] + tap[e]);
        }
        return out;
    }

    // Source row `index` (rows beyond the picture repeat its edge rows),
    // padded, kept in its ring place.
    const std::uint8_t* PaddedRow(int index)
    {
        bool fresh = false;
        std::uint8_t* out = RingRow(m_padded, m_tags, static_cast<std::size_t>(m_paddedLength), index, fresh);
        if (!fresh)
            return out;
        const std::uint8_t* in = m_source.ptr<std::uint8_t>(std::clamp(index, 0, m_source.rows - 1));
        const int before = m_kernel.columns - 1 - m_kernel.anchorX;
        for (int p = 0; p < before; ++p)
            std::copy(in, in + m_channels, out + p * m_channels);
        std::copy(in, in + m_length, out + before * m_channels);
        const std::uint8_t* last = in + m_length - m_channels;
        for (int p = 0; p < m_kernel.anchorX; ++p)
            std::copy(last, last + m_channels, out + before * m_channels + m_length + p * m_channels);
        return out;
    }

    const cv::Mat& m_source;
    const IplConvKernel& m_kernel;
    int m_channels;
    int m_length;
    int m_paddedLength;
    SumType m_type;
    std::vector<std::uint8_t> m_padded;
    std::vector<int> m_tags;
    std::optional<CommonWeight> m_common;
    std::vector<std::uint16_t> m_boxes;
    std::vector<int> m_boxTags;
};

// Stores the sums shifted right by `shift`, saturated to the range of `Out`
// (8-bit pixels, or a signed 16-bit picture that holds wider sums).
template <typename Out, typename Sum>
void Saturate(const Sum* sums, int length, int shift, Out* out)
{
    constexpr Sum lowest = static_cast<Sum>(std::numeric_limits<Out>::min());
    constexpr Sum highest = static_cast<Sum>(std::numeric_limits<Out>::max());
    for (int e = 0; e < length; ++e)
        out[e] = static_cast<Out>(std::clamp<Sum>(static_cast<Sum>(sums[e] >> shift), lowest, highest));
}

template <typename Out, typename Sum>
void ConvolveWith(KernelPass& pass, int rows, int length, cv::Mat& destination)
{
    std::vector<Sum> sums(static_cast<std::size_t>(length));
    for (int y = 0; y < rows; ++y) {
        if constexpr (std::is_same_v<Out, std::uint8_t>) {
            if (pass.FusedRow(y, destination.ptr<std::uint8_t>(y)))
                continue;
        }
        pass.Sums(y, sums.data());
        Saturate(sums.data(), length, pass.Shift(), destination.ptr<Out>(y));
    }
}

// Adds the kernel's shifted sums of output row y to `total`.
template <typename Sum>
void AddSums(KernelPass& pass, int y, std::vector<Sum>& sums, long long* total)
{
    pass.Sums(y, sums.data());
    const int shift = pass.Shift();
    for (std::size_t e = 0; e < sums.size(); ++e)
        total[e] += sums[e] >> shift;
}

template <typename Out>
void ConvolveInto(const cv::Mat& source, std::vector<KernelPass>& passes, cv::Mat& destination)
{
    const int length = source.cols * source.channels();
    if (passes.size() == 1) {
        switch (passes[0].Type()) {
        case SumType::Short:
            return ConvolveWith<Out, std::int16_t>(passes[0], source.rows, length, destination);
        case SumType::Int:
            return ConvolveWith<Out, std::int32_t>(passes[0], source.rows, length, destination);
        case SumType::Long:
            return ConvolveWith<Out, std::int64_t>(passes[0], source.rows, length, destination);
        }
    }
    // Several kernels: their results are added whole, then saturated.
    const auto size = static_cast<std::size_t>(length);
    std::vector<std::int16_t> shorts(size);
    std::vector<std::int32_t> ints(size);
    std::vector<std::int64_t> longs(size);
    std::vector<long long> total(size);
    for (int y = 0; y < source.rows; ++y) {
        std::fill(total.begin(), total.end(), 0);
        for (KernelPass& pass : passes) {
            if (pass.Type() == SumType::Short)
                AddSums(pass, y, shorts, total.data());
            else if (pass.Type() == SumType::Int)
                AddSums(pass, y, ints, total.data());
            else
                AddSums(pass, y, longs, total.data());
        }
        Saturate(total.data(), length, 0, destination.ptr<Out>(y));
    }
}

} // namespace

void ConvolveShifted(const cv::Mat& source, const IplConvKernel* const* kernels, int count, cv::Mat& destination)
{
    std::vector<KernelPass> passes;
    passes.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        passes.emplace_back(source, *kernels[k]);
    if (destination.depth() == CV_16S)
        ConvolveInto<std::int16_t>(source, passes, destination);
    else
        ConvolveInto<std::uint8_t>(source, passes, destination);
}

} // namespace ipl
