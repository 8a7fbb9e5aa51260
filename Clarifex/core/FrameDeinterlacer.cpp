/*
 * Turns an interlaced picture into a full one with the help of the picture before it.
 * DeinterlaceFrame splits both into half-height planes, sends channel 0 through BlendInterpolation
 * and averages channels 1 and 2 vertically. BlendInterpolation first fills the missing rows with a
 * temporal average, then takes a spatial estimate from EdgeDirectedInterpolate and lets BlendBlock
 * mix the two by measured motion. Plane sizes are not checked: a frame plane needs twice the
 * field's rows and the same width.
 */
#include "Clarifex/core/FrameDeinterlacer.h"

#include "Clarifex/core/ProgressSink.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace qarn::clarifex {

namespace {

constexpr int kWindow = 17; // samples around the pixel, the pixel at index 8
// Indexed by the absolute shift, so a slanted match must beat a vertical one clearly: a sum of 100
// costs 100 at shift 0 but 135 at shift 2. Its six entries limit the reach to 5.
constexpr std::array<float, 6> kDirectionWeight = {1.0f, 1.25f, 1.35f, 1.5f, 1.5f, 1.5f};
constexpr int kBlockRows = 8;
constexpr int kBlockColumns = 4;

using Window = std::array<int, kWindow>;

void FillWindow(const std::uint8_t* row, int x, int width, Window& window)
{
    // Positions beyond the row repeat its border pixel: at x = 0, indexes 0 to 8 all hold row[0].
    for (int k = 0; k < kWindow; ++k)
        window[k] = row[std::clamp(x - 8 + k, 0, width - 1)];
}

// How badly the upper segment at x + d matches the lower one at x - d.
float DirectionCost(const Window& u, const Window& l, int d)
{
    // At the widest shift, 5, the indexes run from 1 to 15 and stay inside the window.
    const int sum = std::abs(u[6 + d] - l[6 - d]) + std::abs(u[7 + d] - l[7 - d]) +
                    2 * std::abs(u[8 + d] - l[8 - d]) + std::abs(u[9 + d] - l[9 - d]) +
                    std::abs(u[10 + d] - l[10 - d]);
    return kDirectionWeight[std::abs(d)] * static_cast<float>(sum);
}

struct Direction {
    int d = 0;
    // Above any real cost (at most 1.5 * 6 * 255 = 2295), so the first direction tried replaces
    // it.
    float cost = 5000000.0f;
};

Direction BestDirection(const Window& u, const Window& l, int reach)
{
    Direction best;
    for (int d = -reach; d <= reach; ++d) {
        const float cost = DirectionCost(u, l, d);
        // A tie keeps the earlier shift, so in a flat area, where each cost is 0, the result is
        // -reach.
        if (cost < best.cost)
            best = {d, cost};
    }
    return best;
}

std::uint8_t InterpolatePixel(const Window& u, const Window& l)
{
    const Direction wide = BestDirection(u, l, 5);
    const Direction narrow = BestDirection(u, l, 1);
    // The wide search includes the narrow one, so the difference is not negative; a steep slant is
    // taken only when it is at least 150 cheaper.
    const int c = narrow.cost - wide.cost < 150.0f ? narrow.d : wide.d;
    // Halving before adding drops the low bits: 255 and 255 give 254.
    const int vd = (u[8 + c] >> 1) + (l[8 - c] >> 1);
    // The median holds the directional value between the two samples of the narrow direction,
    // which tames a false wide match.
    const int med = Median3(vd, u[8 + narrow.d], l[8 - narrow.d]);
    const int va = (u[8] >> 1) + (l[8] >> 1);
    const int detail = std::abs(u[9] - u[10]) + std::abs(l[9] - l[10]) + std::abs(u[6] - u[7]) +
                       std::abs(l[6] - l[7]) + std::abs(u[7] - u[8]) + std::abs(u[8] - u[9]) +
                       std::abs(l[7] - l[8]) + std::abs(l[8] - l[9]);
    // Where the vertical neighbours nearly agree, or the directional value strays far from their
    // average, both estimates count half: va 100 and med 160 give 130.
    if (std::abs(u[8] - l[8]) < 20 || std::abs(med - va) > 50)
        return static_cast<std::uint8_t>((va >> 1) + (med >> 1));
    // Busy surroundings make a direction unreliable, so the vertical average takes over gradually:
    // detail 300 gives an even mix.
    const float alpha = detail > 400 ? 1.0f : detail < 200 ? 0.0f : static_cast<float>(detail - 200) / 200.0f;
    return static_cast<std::uint8_t>(static_cast<int>((1.0f - alpha) * med + alpha * va));
}

float MotionWeight(float measure)
{
    // A linear ramp between still and moving: a measure of 10 gives 0.5.
    if (measure < 5.0f)
        return 0.0f;
    if (measure > 15.0f)
        return 1.0f;
    return (measure - 5.0f) / 10.0f;
}

void BlendBlock(BytePlane& out, const BytePlane& previous, const BytePlane& next, const BytePlane& spatial,
                int firstRow, int firstColumn, int q)
{
    float sum = 0.0f;
    for (int r = firstRow; r < firstRow + kBlockRows; ++r)
        for (int x = firstColumn; x < firstColumn + kBlockColumns; ++x) {
            const int p = previous.Row(r)[x];
            const int n = next.Row(r)[x];
            const int s = spatial.Row(2 * r + q)[x];
            sum += static_cast<float>(std::abs(p - n) + std::abs(p - s) + std::abs(n - s));
        }
    // The two factors divide by the block's 32 pixels, giving the mean difference per pixel. With
    // previous and next both 100 and spatial 104 throughout, the mean is 8 and alpha 0.3, so the
    // temporal average still dominates.
    const float alpha = MotionWeight(sum * 0.125f * 0.25f);
    for (int r = firstRow; r < firstRow + kBlockRows; ++r)
        for (int x = firstColumn; x < firstColumn + kBlockColumns; ++x) {
            const float temporal = static_cast<float>(previous.Row(r)[x] + next.Row(r)[x]) * 0.5f;
            const float value = alpha * spatial.Row(2 * r + q)[x] + (1.0f - alpha) * temporal;
            out.Row(2 * r + q)[x] = static_cast<std::uint8_t>(static_cast<int>(value));
        }
}

class ProgressSteps {
public:
    // Shows the progress for the lifetime of the object; the destructor hides it on every way out
    // of the scope. Without a sink each call does nothing.
    ProgressSteps(ProgressSink* sink, int maximum) : m_sink(sink)
    {
        if (!m_sink)
            return;
        m_sink->SetRange(0, maximum);
        m_sink->SetPosition(0);
        m_sink->Show(true);
    }
    ~ProgressSteps()
    {
        if (m_sink)
            m_sink->Show(false);
    }
    ProgressSteps(const ProgressSteps&) = delete;
    ProgressSteps& operator=(const ProgressSteps&) = delete;

    void Step()
    {
        if (m_sink)
            m_sink->SetPosition(++m_position);
    }

private:
    ProgressSink* m_sink;
    int m_position = 0;
};

} // namespace

int Median3(int a, int b, int c)
{
    // For 5, 9, 7: the smaller of the first two is 5, the larger, capped by 7, is 7, and the
    // maximum of these is 7.
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

void EdgeDirectedInterpolate(const BytePlane& field, BytePlane& frame, int parity)
{
    const int n = field.rows;
    const int width = field.width;
    const int p = parity % 2;
    const int q = 1 - p;
    Window upper{}, lower{};
    for (int r = 0; r < n; ++r) {
        std::memcpy(frame.Row(2 * r + p), field.Row(r), static_cast<std::size_t>(width));
        // With p = 0 the missing row lies between field rows r and r + 1, with p = 1 between r - 1
        // and r. At the top or bottom border the clamp uses one row for both.
        const std::uint8_t* above = field.Row(std::max(r - p, 0));
        const std::uint8_t* below = field.Row(std::min(r - p + 1, n - 1));
        std::uint8_t* out = frame.Row(2 * r + q);
        for (int x = 0; x < width; ++x) {
            FillWindow(above, x, width, upper);
            FillWindow(below, x, width, lower);
            out[x] = InterpolatePixel(upper, lower);
        }
    }
}

void BlendInterpolation(BytePlane& out, const BytePlane& previous, const BytePlane& current, const BytePlane& next,
                        int parity)
{
    const int n = current.rows;
    const int width = current.width;
    const int p = parity % 2;
    const int q = 1 - p;
    for (int r = 0; r < n; ++r) {
        std::memcpy(out.Row(2 * r + p), current.Row(r), static_cast<std::size_t>(width));
        // This average remains wherever no whole block fits: with 20 field rows, rows 16 to 19
        // keep it.
        for (int x = 0; x < width; ++x)
            out.Row(2 * r + q)[x] = static_cast<std::uint8_t>((previous.Row(r)[x] + next.Row(r)[x]) >> 1);
    }
    BytePlane spatial(2 * n, width);
    EdgeDirectedInterpolate(current, spatial, p);
    for (int r = 0; r + kBlockRows <= n; r += kBlockRows)
        for (int x = 0; x + kBlockColumns <= width; x += kBlockColumns)
            BlendBlock(out, previous, next, spatial, r, x, q);
}

std::vector<std::uint8_t> DeinterlaceFrame(const std::uint8_t* previous, const std::uint8_t* current, int width,
                                           int height, ProgressSink* progress)
{
    if (!previous || !current || width <= 0 || height <= 0)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> result(rowBytes * static_cast<std::size_t>(height));
    ProgressSteps steps(progress, height);
    const int n = height / 2;

    BytePlane f1(n, width), f2(n, width), f3(n, width), f4(n, width), f5(n, width);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* even = current + static_cast<std::size_t>(2 * i) * rowBytes;
        const std::uint8_t* odd = current + static_cast<std::size_t>(2 * i + 1) * rowBytes;
        const std::uint8_t* previousOdd = previous + static_cast<std::size_t>(2 * i + 1) * rowBytes;
        for (int x = 0; x < width; ++x) {
            // The even rows act as the current field, between the previous picture's odd rows and
            // this picture's odd rows.
            f1.Row(i)[x] = even[x * 3];
            f2.Row(i)[x] = previousOdd[x * 3];
            f3.Row(i)[x] = odd[x * 3];
            f4.Row(i)[x] = even[x * 3 + 1];
            f5.Row(i)[x] = even[x * 3 + 2];
        }
        steps.Step();
    }
    BytePlane blended(2 * n, width);
    BlendInterpolation(blended, f2, f1, f3, 0);

    for (int i = 0; i < n; ++i) {
        // The last field row has no row below, so it is averaged with itself and simply repeated.
        const int j = std::min(i + 1, n - 1);
        std::uint8_t* even = result.data() + static_cast<std::size_t>(2 * i) * rowBytes;
        std::uint8_t* odd = even + rowBytes;
        for (int x = 0; x < width; ++x) {
            even[x * 3] = blended.Row(2 * i)[x];
            odd[x * 3] = blended.Row(2 * i + 1)[x];
            even[x * 3 + 1] = f4.Row(i)[x];
            even[x * 3 + 2] = f5.Row(i)[x];
            odd[x * 3 + 1] = static_cast<std::uint8_t>((f4.Row(j)[x] + f4.Row(i)[x]) >> 1);
            odd[x * 3 + 2] = static_cast<std::uint8_t>((f5.Row(j)[x] + f5.Row(i)[x]) >> 1);
        }
        steps.Step();
    }
    // The halved row count leaves this row out of both loops; for a height of 1 it is the whole
    // result.
    if (height % 2 != 0)
        std::memcpy(result.data() + static_cast<std::size_t>(height - 1) * rowBytes,
                    current + static_cast<std::size_t>(height - 1) * rowBytes, rowBytes);
    return result;
}

} // namespace qarn::clarifex
