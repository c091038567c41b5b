/*
 * Reads two deployment settings, each from the environment first and otherwise from the build, and
 * checks the asset key's form.
 */
#include "desktop/Deployment.h"

#include "BuiltInSettings.h"
#include "core/Error.h"
#include "core/Files.h"

#include <algorithm>

namespace kv {

namespace {

constexpr int kKeyLength = 256;

} // namespace

QString deployedAssetKey() {
    const QString file = qEnvironmentVariable("KESTOVAR_KEY_FILE");
    QByteArray key = file.isEmpty() ? QByteArray::fromHex(KESTOVAR_KEY_IN_HEX) : readFile(file);
    // Must precede the length check: 256 characters and a final line feed are 257 bytes, yet pass.
    while (key.endsWith('\n') || key.endsWith('\r'))
        key.chop(1);
    if (key.size() != kKeyLength ||
        !std::ranges::all_of(key, [](char c) { return c >= ' ' && c <= '~'; }))
        throw Error(u"%1: an asset key is %2 printable ASCII characters"_s.arg(
            file.isEmpty() ? u"KESTOVAR_KEY_FILE"_s : file, QString::number(kKeyLength)));
    return QString::fromLatin1(key);
}

QString deployedSupportAddress() {
    // The built-in address serves when the variable is unset; one set to nothing gives an empty
    // address.
    return qEnvironmentVariable("KESTOVAR_SUPPORT_ADDRESS",
                                QString::fromUtf8(KESTOVAR_SUPPORT_ADDRESS));
}

} // namespace kv
