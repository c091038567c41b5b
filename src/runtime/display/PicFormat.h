#pragma once

// A picture format that a module brings along.

#include "runtime/display/Sprite.h"

namespace kv {

// Stands in the tree for a picture of such a format, as a Loader does for the built-in ones.
class FormatPicture : public Sprite {
public:
    // The picture was replaced or cleared. A load still under way is abandoned.
    void unload() {
        unloaded_ = true;
        dispose();
        removeChildren();
    }
    bool isUnloaded() const { return unloaded_; }

protected:
    // Lets go of whatever the picture holds besides its children.
    virtual void dispose() {}

private:
    bool unloaded_ = false;
};

struct PicFormat {
    // Makes the empty object.
    using GetDo = std::function<std::shared_ptr<FormatPicture>()>;
    // Fills the object from a file's deciphered bytes and calls `onDone` with it, then or later.
    // Returning false instead leaves the file to the built-in decoders.
    using Ba2Pic = std::function<bool(FormatPicture& picture, const QByteArray& bytes,
                                      std::function<void(DisplayObject&)> onDone)>;

    GetDo getDo;
    Ba2Pic ba2pic;
};

} // namespace kv
