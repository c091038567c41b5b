#pragma once

// What the reader and the writer of AMF 3 agree on.

#include "core/Error.h"

namespace kv::amf3 {

enum class Marker : std::uint8_t {
    Undefined,
    Null,
    False,
    True,
    Integer,
    Double,
    String,
    XmlDocument,
    Date,
    Array,
    Object,
    Xml,
    ByteArray,
    IntVector,
    UintVector,
    DoubleVector,
    ObjectVector,
    Dictionary,
};

// The flags at the low end of a header. Without kInline the rest of it is a reference.
inline constexpr std::uint32_t kInline = 1;
inline constexpr std::uint32_t kInlineTraits = 2;
inline constexpr std::uint32_t kExternalizable = 4;
inline constexpr std::uint32_t kDynamic = 8;

// Values are copied and destroyed by recursion, so their depth has to be bounded.
inline constexpr int kDeepest = 200;

inline void checkDepth(int depth) {
    if (depth > kDeepest)
        throw Error(u"データの入れ子が深すぎます"_s, Error::Kind::Range);
}

} // namespace kv::amf3
