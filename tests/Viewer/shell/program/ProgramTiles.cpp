/*
 * Checks what a running viewer shows against pictures drawn afresh from its sample plan. ReadTiles
 * turns the probe's reply into channel, time and label, and WaitForTiles polls it until the wanted
 * number is up. ExpectTilesTrue then loads each channel's PNG, has Generated draw the same channel
 * and second, and compares the two through Psnr. The PNG names carry only the channel, so the
 * tiles passed in must come from the reading those files belong to.
 */
#include "ProgramTiles.h"

#include "ProgramSteps.h"
#include "tools/qsfgen/Picture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace qarn::test {
namespace {

// Decoded and converted, a picture stays well above this against its
// generated frame; the frame of another second falls below it.
constexpr double kMinPsnr = 22.0;

// The colour sums can leave the byte range: luma 255 gives 1.164 * 239 = 278, which a bare cast
// would wrap to 22.
uint8_t Clamp(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The generated picture of a channel at a second of the day, as RGB; null
// when no recording of the plan covers it.
QImage Generated(const qsfgen::SamplePlan& plan, int channel, int secondOfDay)
{
    const int width = plan.options.width;
    const int height = plan.options.height;
    for (const qsfgen::RecordingPlan& recording : plan.recordings) {
        // The end second is exclusive: a start of 100 with 10 seconds covers 100 to 109. The first
        // match in plan order wins.
        if (recording.channel != channel || secondOfDay < recording.startSecond
            || secondOfDay >= recording.startSecond + recording.seconds)
            continue;
        // Frames count from the recording's own start, and this is the first frame of the asked
        // second.
        const int frame = (secondOfDay - recording.startSecond) * plan.options.frameRate;
        qsfgen::Picture picture = qsfgen::MakePicture(width, height);
        qsfgen::DrawPicture(picture, channel + 1, frame, qsfgen::ClockText(secondOfDay));
        QImage rgb(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            uint8_t* out = rgb.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const double l = 1.164 * (picture.Luma()[y * width + x] - 16);
                // Each 2x2 block of pixels shares one chroma sample: at width 8, x 5 and y 3 give
                // 1 * 4 + 2 = 6.
                const int c = (y / 2) * (width / 2) + x / 2;
                const double u = picture.Cb()[c] - 128.0;
                const double v = picture.Cr()[c] - 128.0;
                out[3 * x] = Clamp(l + 1.596 * v);
                out[3 * x + 1] = Clamp(l - 0.391 * u - 0.813 * v);
                out[3 * x + 2] = Clamp(l + 2.018 * u);
            }
        }
        return rgb;
    }
    return {};
}

double Psnr(const QImage& shown, const QImage& reference)
{
    // Both pictures must be non-null and the reference already RGB888, since the loops walk its
    // rows as three bytes a pixel.
    const QImage a = shown.convertToFormat(QImage::Format_RGB888).scaled(reference.size());
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* p = a.constScanLine(y);
        const uint8_t* q = reference.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x)
            sum += (p[x] - q[x]) * (p[x] - q[x]);
    }
    const double mse = sum / (a.width() * a.height() * 3.0);
    // Identical pictures would divide by zero, so they get 99. A mean squared error of 410 gives
    // about 22 dB, right at kMinPsnr.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The second, within half a minute of `around`, whose generated picture is
// closest to `shown` (for the failure's message).
int NearestSecond(const qsfgen::SamplePlan& plan, int channel, const QImage& shown, int around)
{
    int best = around;
    double bestPsnr = 0;
    for (int s = around - 30; s <= around + 30; ++s) {
        const QImage reference = Generated(plan, channel, s);
        // A second without a recording scores 0 and cannot win; if none scores higher, `around` is
        // returned.
        const double psnr = reference.isNull() ? 0 : Psnr(shown, reference);
        if (psnr > bestPsnr) {
            bestPsnr = psnr;
            best = s;
        }
    }
    return best;
}

} // namespace

std::string Clock(int millisecondOfDay)
{
    const int s = millisecondOfDay / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::vector<Tile> ReadTiles(ViewerProgram& viewer)
{
    std::vector<Tile> tiles;
    std::stringstream reply(viewer.Ask("probe tiles"));
    std::string entry;
    while (std::getline(reply, entry, ';')) {
        int channel = 0, hour = 0, minute = 0, second = 0, ms = 0;
        char label[32] = {};
        // The five numbers are required but the label is not: "2=9:1:2.500|09:01:02" becomes
        // channel 2 at 32462500 ms. The width 31 leaves room for the terminator.
        if (std::sscanf(entry.c_str(), "%d=%d:%d:%d.%d|%31[^;]", &channel, &hour, &minute, &second, &ms, label) < 5)
            continue;
        tiles.push_back({channel, ((hour * 60 + minute) * 60 + second) * 1000 + ms, label});
    }
    return tiles;
}

bool WaitForTiles(ViewerProgram& viewer, size_t count)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ViewerProgram::kWaitMs) {
        // The count must match exactly; more tiles than asked keep the wait going too.
        if (ReadTiles(viewer).size() == count)
            return true;
        QThread::msleep(100);
    }
    return false;
}

void AnswerRecordingPasswords(ViewerProgram& viewer)
{
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 2000) {
        if (viewer.Ask("modal").empty()) {
            QThread::msleep(50);
            continue;
        }
        // The presence of videoEdit tells a password question from a plain message box.
        if (viewer.Ask("find videoEdit") == "1") {
            ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
        } else {
            ASSERT_EQ(viewer.Ask("click OK"), "ok") << viewer.Ask("modal");
        }
        // The answered window must be gone before the next round, or it would be answered twice.
        ASSERT_TRUE(viewer.WaitForNoModal(5000));
        quiet.restart();
    }
}

void ExpectTilesTrue(ViewerProgram& viewer, const std::vector<Tile>& tiles, const std::string& when)
{
    // Without this an empty reading would pass, as the loop would check nothing.
    ASSERT_FALSE(tiles.empty()) << when;
    const std::filesystem::path folder = viewer.Folder() / "tiles";
    for (const Tile& tile : tiles) {
        const std::string where = when + ", channel " + std::to_string(tile.channel) + " at " + Clock(tile.millisecondOfDay);
        EXPECT_EQ(tile.label, Clock(tile.millisecondOfDay)) << where;
        const QImage shown(QString::fromStdString((folder / ("tile" + std::to_string(tile.channel) + ".png")).string()));
        const QImage reference = Generated(viewer.Plan(), tile.channel, tile.millisecondOfDay / 1000);
        ASSERT_FALSE(shown.isNull()) << where;
        ASSERT_FALSE(reference.isNull()) << where << ": no recording then";
        const double psnr = Psnr(shown, reference);
        EXPECT_GT(psnr, kMinPsnr) << where << "; the picture is the generated one of "
                                  << (psnr > kMinPsnr ? "" : Clock(1000 * NearestSecond(viewer.Plan(), tile.channel, shown, tile.millisecondOfDay / 1000)));
    }
}

} // namespace qarn::test
