#pragma once

// The background of a message page: a filled box, or a picture. Its opacity is the script's times
// the player's setting, unless the script has fixed it. It has no say in where the text goes.

#include "core/ByteStream.h"
#include "layers/PageContext.h"

namespace kv {

class LoadMng;

// The player's setting, a sys variable.
inline constexpr Key kBackAlpha = u"TextLayer.Back.Alpha";

class TxtBack : public Sprite {
public:
    // What a page's record keeps in one piece.
    struct Box {
        static Box read(ByteReader& in);
        void write(ByteWriter& out) const;

        std::int32_t b_left = 0, b_top = 0, b_width = 0, b_height = 0;
        std::uint32_t b_color = 0;
        double b_alpha = 0;
    };

    explicit TxtBack(PageContext& context);

    // The background's share of [lay].
    void lay(Table& hArg);
    // Shows this picture, or the box when the name is empty, and redraws.
    void drawBack(const QString& name, LoadMng& group);
    // With the player's setting, or with this factor in its place.
    void reloadLayBack();
    void reloadLayBack(double factor);

    const QString& picture() const { return b_pic; }

    Box box;
    bool b_alpha_isfixed = false;

private:
    void removePicture();

    PageContext& context_;
    QString b_pic;
    DisplayObjectPtr picture_;
};

} // namespace kv
