/*
 * Packs the layer records and the four variable scopes into two compressed AMF3 blobs. Each read
 * unpacks a whole blob, so code that needs several values does better to keep the table it gets.
 */
#include "engine/Memento.h"

#include "core/Amf3.h"
#include "core/Compression.h"

namespace kv {

Memento::Memento(const Table& layerRecords, const Scopes& scopes)
    : layers_(compress(toAmf3(layerRecords))),
      scopes_(compress(toAmf3(Table{{u"sys", scopes.sys},
                                    {u"save", scopes.save},
                                    {u"tmp", scopes.tmp},
                                    {u"mp", scopes.mp}}))) {}

Table Memento::hPages() const {
    return *fromAmf3(uncompress(layers_)).asTable();
}

Table Memento::scope(Key name) const {
    return *fromAmf3(uncompress(scopes_)).asTable()->get(name).asTable();
}

} // namespace kv
