#pragma once

#include "layers/FaceRegistry.h"
#include "layers/Layer.h"
#include "runtime/loop/Lifetime.h"

#include <QStringList>

namespace kv {

// A page of a picture layer: a base picture, with face pictures over it. Any of them may be a
// movie.
class GrpLayer : public Layer {
public:
    GrpLayer(PageContext& context, const FaceRegistry& faces);

    void lay(Table& hArg) override;
    void draw(QImage& bitmap) const override;
    void clearLay(Table& hArg) override;
    // Shares the source's pixels. The page keeps its own filters and colour transform.
    void copy(const ILayer& source, LoadMng& group) override;
    void recordAMF(ByteWriter& out) const override;
    void playbackAMF(ByteReader& in, LoadMng& group) override;
    void checkAMF(ByteReader& in) const override;
    QString dump() const override;

    // From the bottom: the base picture, then the faces.
    const std::vector<DisplayObjectPtr>& pictures() const { return vctDo; }
    // Adds the pictures' names to `names`, as keys.
    void hPics(Table& names) const;

    QString grp_fns() const { return vctDoFn.join(u','); }
    Table dumpEx() const;
    void debug_lay() const;

protected:
    void setPos(Table& hArg) override;

private:
    bool alreadyShows(const Table& hArg) const;
    void loadPictures(Table& hArg);
    DisplayObjectPtr request(const QString& fn, LoadMng& group,
                             std::function<void()> onLoaded = {}) const;
    DisplayObject& append(const QString& fn, DisplayObjectPtr picture);
    void releaseFrom(std::size_t first);

    const FaceRegistry& faces_;
    std::vector<DisplayObjectPtr> vctDo;
    QStringList vctDoFn;
    // What the last [lay] asked for, to tell when the next asks for the same.
    std::optional<QString> sBkFn;
    std::optional<QString> sBkFace;
    // A field of the record that nothing reads; it is carried along.
    QString strPos;
    Lifetime lifetime_;
};

} // namespace kv
