#pragma once

// The one page of a video layer. Its surface has a fixed size of its own, and the page's scale
// stretches that, and with it the video, to the size that the script asks for.

#include "layers/Layer.h"
#include "runtime/display/Bitmap.h"
#include "sound/NetStreamMng.h"

namespace kv {

class MovLayer : public Layer {
public:
    MovLayer(PageContext& context, Mixer& mixer);

    void lay(Table& hArg) override;
    void draw(QImage& bitmap) const override;
    void clearLay(Table& hArg) override;
    bool changed() const override { return false; }
    void copy(const ILayer&, LoadMng&) override {}
    void recordAMF(ByteWriter& out) const override;
    void playbackAMF(ByteReader& in, LoadMng& group) override;
    void checkAMF(ByteReader& in) const override;
    QString dump() const override;

    const QString& path() const { return nsMng.path(); }

    // The tags.
    bool wv(Table& hArg);
    bool pausevideo(Table& hArg);
    bool resumevideo(Table& hArg);
    bool toggle_pausevideo(Table& hArg);
    bool seek(Table& hArg);

protected:
    QRectF contentBounds() const override;
    bool hitsContent(QPointF) const override { return false; }

private:
    QSizeF surfaceSize() const;
    void setSurfaceSize(double width, double height);
    void play(const QString& fn);
    void show(QImage picture);

    std::shared_ptr<Bitmap> picture_ = std::make_shared<Bitmap>();
    QString fn_;
    double volume_ = 0;
    bool loop = false;
    NetStreamMng nsMng;
};

} // namespace kv
