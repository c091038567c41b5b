/*
 * Runs ffmpeg to make fixtures, and measures spans of decoded frames by their left channel. The
 * measures are plain sums over the span, so a test picks the stretch it wants to hear.
 */
#include "support/Media.h"

#include "core/Error.h"
#include "core/Files.h"

#include <QProcess>
#include <QTemporaryDir>

namespace kv {

// Arguments are split at blanks without regard to quotes, so no single one can contain a blank.
// The folder goes when the function returns, after the file has been read.
QByteArray ffmpeg(const QString& arguments, const QString& extension) {
    const QTemporaryDir folder;
    const QString file = folder.filePath(u"made."_s + extension);
    const QStringList words = (u"-v error -nostdin "_s + arguments).split(u' ', Qt::SkipEmptyParts);
    if (QProcess::execute(u"ffmpeg"_s, words + QStringList{file}) != 0)
        throw Error(u"ffmpeg failed: "_s + arguments);
    return readFile(file);
}

// At each whole second both the old and the new pitch have completed whole cycles (400 and 800 at
// second 1), so the change of pitch makes no jump.
QString risingTone(double seconds, int rate) {
    return u"-f lavfi -i aevalsrc=0.5*sin(2*PI*400*(1+floor(t))*t):s=%1,atrim=0:%2 "_s.arg(rate)
        .arg(seconds);
}

// Counts rises through zero: 40 of them in a tenth of a second make 400 Hz. The span must not be
// empty.
double pitchOf(std::span<const AudioFrame> frames) {
    int rises = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        rises += frames[i - 1].left < 0 && frames[i].left >= 0;
    return double(rises) * kSampleRate / double(frames.size());
}

double levelOf(std::span<const AudioFrame> frames) {
    double sum = 0;
    for (const AudioFrame& frame : frames)
        sum += frame.left * frame.left;
    return std::sqrt(2 * sum / double(frames.size()));
}

double largestStep(std::span<const AudioFrame> frames) {
    float largest = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        largest = std::max(largest, std::abs(frames[i].left - frames[i - 1].left));
    return largest;
}

} // namespace kv
