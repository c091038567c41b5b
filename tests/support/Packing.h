#pragma once

// Makes what a game's author would ship: enciphered files and packs.

#include "runtime/loop/Host.h"

#include <QColor>

#include <vector>

namespace kv {

// `bytes` with the first `length` enciphered under the host's key; all of them when it is 0.
QByteArray enciphered(const Host& host, const QByteArray& bytes, std::uint32_t length = 0);

struct PackedFile {
    QString name; // with its extension
    QByteArray bytes;
    std::uint32_t clen = 0;
    bool present = true; // otherwise only the catalogue has it
};

QByteArray makePack(const Host& host, const QByteArray& config,
                    const std::vector<PackedFile>& files);

// A picture file of one colour.
QByteArray plainPicture(QSize size, QColor colour, const char* format = "png");

} // namespace kv
