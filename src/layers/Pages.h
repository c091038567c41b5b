#pragma once

// One layer: the fore page, which the player sees, and the back page, on which the script prepares
// what a transition will bring to the fore. Both are children of the stage for as long as this
// lives.

#include "layers/PageClass.h"
#include "runtime/display/Sprite.h"

namespace kv {

enum class Side { Fore, Back };

QString sideName(Side side);
// Reads the attribute `page`, and writes it back.
Side argChk_page(Table& hArg, Side def = Side::Fore);

class Pages {
public:
    Pages(QString name, Sprite& root, PageClass& pageClass);
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;
    ~Pages();

    const QString& name() const { return name_; }
    PageClass& pageClass() const { return class_; }

    // The two change places in a transition, so ask again rather than keep either.
    ILayer& fore() const { return *fore_; }
    ILayer& back() const { return *back_; }
    ILayer& page(Side side) const { return side == Side::Fore ? fore() : back(); }
    ILayer& getPage(Table& hArg) const { return page(argChk_page(hArg)); }
    bool isSinglePage() const { return fore_ == back_; }

    void lay(Table& hArg);
    // Shows or hides the fore page by its logical visibility.
    void showFore();
    // Swaps the pages, and makes the new back page a copy of the new fore page.
    void transPage(LoadMng& group);

    void recordAMF(ByteWriter& out) const;
    void playbackAMF(ByteReader& in, LoadMng& group);
    void checkAMF(ByteReader& in) const;

private:
    QString name_;
    PageClass& class_;
    std::shared_ptr<ILayer> fore_;
    std::shared_ptr<ILayer> back_;
};

} // namespace kv
