#pragma once

// Writes small movie files, record by record. Lengths are pixels.

#include <QColor>
#include <QRect>

namespace kv {

class BitWriter {
public:
    BitWriter& bits(int count, int value);
    // These start at the next whole byte.
    BitWriter& u8(int value) { return raw(QByteArray(1, char(value))); }
    BitWriter& u16(int value) { return u8(value).u8(value >> 8); }
    BitWriter& u32(int value) { return u16(value).u16(value >> 16); }
    BitWriter& raw(const QByteArray& more);
    BitWriter& color(QColor color);
    BitWriter& rect(QRect rect);
    BitWriter& matrix(QPoint offset, double scale = 1);

    QByteArray bytes;

private:
    int unusedBits_ = 0;
};

class MovieWriter {
public:
    MovieWriter& record(int code, const BitWriter& body);

    // A rectangle with the given fill style record, and a black stroke if that has a width.
    MovieWriter& shape(int id, QRect rect, const BitWriter& fill, int strokeWidth = 0);
    MovieWriter& shape(int id, QRect rect, QColor color);
    MovieWriter& sprite(int id, const MovieWriter& timeline);

    MovieWriter& put(int depth, int id, QPoint offset = {}, int clipDepth = 0);
    MovieWriter& move(int depth, QPoint offset);
    MovieWriter& remove(int depth) { return record(28, BitWriter().u16(depth)); }
    MovieWriter& label(const QByteArray& name) { return record(43, BitWriter().raw(name).u8(0)); }
    MovieWriter& frame() { return record(1, {}); }

    QByteArray file(bool oldGeneration = false) const;

private:
    QByteArray records_;
};

} // namespace kv
