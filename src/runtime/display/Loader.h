#pragma once

#include "runtime/display/Sprite.h"

namespace kv {

// Stands in the tree for a picture or movie file, from before it has loaded.
class Loader : public Sprite {
public:
    explicit Loader(QString url = {});

    // Where the content comes from.
    const QString& url() const { return url_; }
    // A Bitmap, a movie's root or a module's; null until loaded.
    const DisplayObjectPtr& content() const { return content_; }
    void setContent(DisplayObjectPtr content);

    // Drops the content. A load still under way is abandoned, and its callback never runs.
    void unload();
    bool isUnloaded() const { return unloaded_; }

private:
    QString url_;
    DisplayObjectPtr content_;
    bool unloaded_ = false;
};

} // namespace kv
