#include "Outside/ipl/KernelSums.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

SumType NarrowestSum(const IplConvKernel& kernel)
{
    const long long largest = LargestSum(kernel);
    if (largest <= std::numeric_limits<std::int16_t>::max())
        return SumType::Short;
    return largest <= std::numeric_limits<std::int32_t>::max() ? SumType::Int : SumType::Long;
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
          m_tags(static_cast<std::size_t>(kernel.rows), std::numeric_limits<int>::min())
    {
    }

    SumType Type() const { return m_type; }

    int Shift() const { return m_kernel.shiftRight; }

    // The sums of output row y, in `Sum`, which holds them.
    template <typename Sum>
    void Sums(int y, Sum* sums)
    {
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
        for (int e = 0; e < m_length; ++e)
            sums[e] = static_cast<Sum>(sums[e] + weight * static_cast<Sum>(in[e]));
    }

    // Source row `index` (rows beyond the picture repeat its edge rows),
    // kept in the slot of its index modulo the kernel's height.
    const std::uint8_t* PaddedRow(int index)
    {
        const int rows = m_kernel.rows;
        const int slot = ((index % rows) + rows) % rows;
        std::uint8_t* out = m_padded.data() + static_cast<std::size_t>(slot) * m_paddedLength;
        if (m_tags[static_cast<std::size_t>(slot)] == index)
            return out;
        m_tags[static_cast<std::size_t>(slot)] = index;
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
};

// Stores the sums shifted right by `shift`, saturated.
template <typename Sum>
void Saturate(const Sum* sums, int length, int shift, std::uint8_t* out)
{
    for (int e = 0; e < length; ++e)
        out[e] = static_cast<std::uint8_t>(std::clamp<Sum>(static_cast<Sum>(sums[e] >> shift), 0, 255));
}

template <typename Sum>
void ConvolveWith(KernelPass& pass, int rows, int length, cv::Mat& destination)
{
    std::vector<Sum> sums(static_cast<std::size_t>(length));
    for (int y = 0; y < rows; ++y) {
        pass.Sums(y, sums.data());
        Saturate(sums.data(), length, pass.Shift(), destination.ptr<std::uint8_t>(y));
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

} // namespace

void ConvolveShifted(const cv::Mat& source, const IplConvKernel* const* kernels, int count, cv::Mat& destination)
{
    const int length = source.cols * source.channels();
    std::vector<KernelPass> passes;
    passes.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        passes.emplace_back(source, *kernels[k]);
    if (count == 1) {
        switch (passes[0].Type()) {
        case SumType::Short:
            return ConvolveWith<std::int16_t>(passes[0], source.rows, length, destination);
        case SumType::Int:
            return ConvolveWith<std::int32_t>(passes[0], source.rows, length, destination);
        case SumType::Long:
            return ConvolveWith<std::int64_t>(passes[0], source.rows, length, destination);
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
        Saturate(total.data(), length, 0, destination.ptr<std::uint8_t>(y));
    }
}

} // namespace ipl
