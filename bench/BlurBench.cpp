/*
 * Blurs the same 1080p frame in place with a wide and a narrow box, to check that the cost hardly
 * grows with the width.
 */
#include "Bench.h"
#include "runtime/display/BoxBlur.h"

namespace kv {
namespace {

KV_BENCH(blur) {
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkCyan);
    const auto [wide, narrow] = timeBoth(
        [&] {
            BoxBlur{255, 255}.apply(frame);
        },
        [&] {
            BoxBlur{4, 4}.apply(frame);
        });
    report.ratio("A 1080p blur of 255 pixels, against one of 4", wide, narrow, 1.15);
}

} // namespace
} // namespace kv
