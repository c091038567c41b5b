#pragma once

// The fonts of one stage: the machine's, and those that loaded movie files brought along. Nothing
// is opened before a character needs it, so a long list of fallbacks costs nothing.
//
// Wherever a family is named, so may be a comma-separated list of them, and "_ゴシック", "_明朝",
// "_等幅" and "_typewriter" stand for the Japanese sans-serif, serif and fixed-pitch faces.

#include "runtime/display/Font.h"

#include <QFont>
#include <QStringList>

namespace kv {

struct FontRequest {
    QString families;
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool embedded = false; // look among the embedded fonts before the machine's

    bool operator==(const FontRequest&) const = default;
};

struct EmbeddedFont {
    QString name;
    bool bold = false;
    bool italic = false;
    TypefacePtr face;
};

// The names of a list of families, without the blanks around them.
QStringList splitFamilies(const QString& families);
// For text that Qt lays out itself.
QFont deviceFont(const FontRequest& request);

class Fonts {
public:
    Fonts();

    // Any size will do: it is held within what can be drawn.
    FontPtr font(const FontRequest& request);

    // Offers an OpenType font under `name` for as long as the result is kept. Null when the bytes
    // are no font.
    [[nodiscard]] std::shared_ptr<const EmbeddedFont>
    embed(const QString& name, const QByteArray& bytes, bool bold = false, bool italic = false);
    // In the order they were embedded.
    std::vector<std::shared_ptr<const EmbeddedFont>> embedded() const;
    // Of the aliases, the embedded fonts and the machine's.
    QStringList names() const;

private:
    class DeviceFaces;

    struct Made {
        FontRequest request;
        std::vector<TypefacePtr> embeddedFaces; // by family; null for one that is not embedded
        FontPtr font;
    };

    std::vector<TypefacePtr> embeddedFaces(const FontRequest& request) const;

    std::shared_ptr<DeviceFaces> device_; // shared with the fonts, which may outlive the stage
    std::vector<std::weak_ptr<const EmbeddedFont>> embedded_;
    std::vector<Made> made_; // the most recently used last
};

} // namespace kv
