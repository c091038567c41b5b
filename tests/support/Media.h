#pragma once

// Sound and video fixtures, made on the spot by the ffmpeg command, and ways to listen to them.

#include "core/Text.h"
#include "runtime/loop/AudioFrame.h"

namespace kv {

// The file that ffmpeg writes, given these arguments, separated by blanks.
QByteArray ffmpeg(const QString& arguments, const QString& extension);

// A sine wave of amplitude 0.5 whose pitch is 400 Hz in its first second, 800 in its second, and so
// on: what is heard tells the place in the sound. This is the ffmpeg input.
QString risingTone(double seconds, int rate = kSampleRate);

// Of the left side.
double pitchOf(std::span<const AudioFrame> frames);
double levelOf(std::span<const AudioFrame> frames);
// The largest jump from one sample to the next, which is what a click is.
double largestStep(std::span<const AudioFrame> frames);

} // namespace kv
