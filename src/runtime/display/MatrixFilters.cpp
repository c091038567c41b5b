// The filters that work out each pixel as a weighted sum: of its own channels, or of its
// neighbours.

#include "runtime/display/Filters.h"

namespace kv {

namespace {

// Red, green, blue and alpha, unpremultiplied, as one of the processor's vectors.
using Channels = float __attribute__((vector_size(4 * sizeof(float))));

// A weight that stays finite whatever it is multiplied with here.
float weightOf(double value) {
    constexpr double kHeaviest = 1e12;
    // NaN would pass through the clamp, so it becomes 0, while infinities end at the limits. Even
    // 1e12 times 255 is far below the largest float.
    return std::isnan(value) ? 0 : float(std::clamp(value, -kHeaviest, kHeaviest));
}

Channels channelsOf(QRgb color) {
    return Channels{float(qRed(color)), float(qGreen(color)), float(qBlue(color)),
                    float(qAlpha(color))};
}

QRgb pixelOf(Channels channels) {
    channels = channels > 255 ? 255 : channels;
    channels = (channels > 0 ? channels : 0) + 0.5f;
    return qPremultiply(
        qRgba(int(channels[0]), int(channels[1]), int(channels[2]), int(channels[3])));
}

// Both y and the returned pointer count from the content's top left corner, not the image's.
QRgb* lineOf(QImage& image, QRect content, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(content.top() + y)) + content.left();
}

class ColorMatrixFilter : public Filter {
public:
    explicit ColorMatrixFilter(const ColorMatrix& matrix) {
        // The elements come in rows of five, one row for each output channel. Storing them by
        // column lets one vector product spread an input channel over all four outputs: element 7
        // is row 1, column 2, the share of blue in green.
        for (int i = 0; i < 20; ++i)
            columns_[i % 5][i / 5] = weightOf(matrix.elements[i]);
    }

    QMargins margins() const override { return {}; }

    void apply(QImage& image, QRect content) const override {
        for (int y = 0; y < content.height(); ++y) {
            QRgb* line = lineOf(image, content, y);
            for (int x = 0; x < content.width(); ++x) {
                // The weights apply to the plain colour, so the alpha is divided out first and
                // multiplied in again by pixelOf. The last column is added as it is.
                const Channels in = channelsOf(qUnpremultiply(line[x]));
                line[x] = pixelOf(columns_[0] * in[0] + columns_[1] * in[1] + columns_[2] * in[2] +
                                  columns_[3] * in[3] + columns_[4]);
            }
        }
    }

private:
    Channels columns_[5] = {};
};

// Each output pixel is the bias plus a weighted sum of the input pixels around it. Zero weights
// are dropped when the filter is made, so they cost nothing per pixel.
class ConvolutionFilter : public Filter {
public:
    explicit ConvolutionFilter(const Convolution& convolution)
        : bias_(weightOf(convolution.bias)), preserveAlpha_(convolution.preserveAlpha),
          clamp_(convolution.clamp), beyond_(channelsOf(convolution.color)) {
        // The alpha outside the picture comes from its own field, as a share from 0 to 1, and
        // replaces the one in the colour.
        beyond_[3] = std::clamp(weightOf(convolution.alpha), 0.0f, 1.0f) * 255;
        const int count = int(convolution.elements.size()), columns = convolution.columns;
        const double divisor = convolution.divisor == 0 ? 1 : convolution.divisor;
        // Offsets count from the middle cell. In a 3 by 3 matrix, element 5 becomes x 1, y 0, the
        // neighbour to the right.
        for (int i = 0; i < count; ++i)
            if (const float weight = weightOf(convolution.elements[i] / divisor); weight != 0)
                taps_.push_back(
                    {i % columns - columns / 2, i / columns - count / columns / 2, weight});
    }

    QMargins margins() const override { return {}; }

    void apply(QImage& image, QRect content) const override {
        // Works from a copy, since the loop overwrites pixels that later sums still have to read.
        const QImage input = image.copy(content).convertToFormat(QImage::Format_ARGB32);
        const int width = input.width(), height = input.height();
        const auto* pixels = reinterpret_cast<const QRgb*>(input.constBits());
        const auto at = [&](int x, int y) {
            const int nearX = std::clamp(x, 0, width - 1), nearY = std::clamp(y, 0, height - 1);
            // Outside the content, either the nearest edge pixel is repeated or the fixed colour
            // is used.
            return clamp_ || (x == nearX && y == nearY) ? channelsOf(pixels[nearY * width + nearX])
                                                        : beyond_;
        };
        for (int y = 0; y < height; ++y) {
            QRgb* line = lineOf(image, content, y);
            for (int x = 0; x < width; ++x) {
                Channels sum = Channels{} + bias_;
                for (const Tap& tap : taps_)
                    sum += at(x + tap.x, y + tap.y) * tap.weight;
                // The line still holds the pixel's old value here, so its alpha must be read
                // before the write below.
                if (preserveAlpha_)
                    sum[3] = float(qAlpha(line[x]));
                line[x] = pixelOf(sum);
            }
        }
    }

private:
    struct Tap {
        int x, y;
        float weight;
    };

    std::vector<Tap> taps_;
    float bias_;
    bool preserveAlpha_;
    bool clamp_;
    Channels beyond_;
};

} // namespace

FilterPtr makeFilter(const ColorMatrix& matrix) {
    return std::make_shared<ColorMatrixFilter>(matrix);
}

FilterPtr makeFilter(const Convolution& convolution) {
    return std::make_shared<ConvolutionFilter>(convolution);
}

} // namespace kv
