#pragma once

#include "core/Text.h"

#include <QStringList>

#include <optional>

namespace kv {

// A project's configuration file, with the default of everything it leaves out.
struct Config {
    // Fails with a message that names `path` and says what is wrong.
    static Config parse(const QByteArray& bytes, const QString& path);

    QString xml; // the whole document, for an embedding host

    QString storeName;
    QString storeLocalPath;

    double width = 1024;
    double height = 768;
    double frameRate = 30;

    double tagChMsecWait = 10;
    double autoMsecPageWait = 3500;
    std::optional<std::uint32_t> bgColor;
    int maxLogLen = 1024;

    bool debugMonitor = false;
    bool debugInitTime = false;
    bool debugRenderDt = false;

    bool usePathFile = false;
    QString pathFile = u"path.txt"_s;
    QStringList searchDirs;
    QString pack; // the archive that this configuration came from, if any

    QString firstScript;
    std::uint32_t coderLen = 0; // how many leading bytes of a file are enciphered; 0 is all
};

} // namespace kv
