#pragma once

#include "core/Table.h"

namespace kv {

// An installed application's application.xml.
struct Descriptor {
    // No bytes at all describe the stand-alone player. Fails when they are not XML.
    static Descriptor parse(const QByteArray& xml);

    bool isStandAlone() const;
    // Older descriptors have no version number or label, and cannot ask for a high-density screen.
    bool isModern() const { return namespaceVersion >= 2.5; }
    void publish(Table& tmp) const;

    QString id;
    double namespaceVersion = 0;
    QString filename;
    QString version;
    QString versionNumber;
    QString versionLabel;
    bool wantsHighDensity = false;
};

} // namespace kv
