/*
 * Gives the asset tests a gateway over a test host, with helpers that turn a lookup or a load into
 * a plain value to compare. A test puts its files into the host first and then calls open, because
 * the search path is set while the configuration loads.
 */
#pragma once

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "support/Packing.h"
#include "support/Printers.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>

namespace kv {

using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;

MATCHER_P(Mentions, text, "") {
    return arg.contains(QStringView(text));
}

struct GatewayFixture : testing::Test {
    void
    open(const QByteArray& config = "<c><search><path dir='m'/></search><coder len='8'/></c>") {
        // Makes the folder m exist, since a search path to a missing folder is refused.
        host.addFile(u"m/.keep"_s, {});
        host.addFile(u"config.kvprj"_s, config);
        gateway.loadConfig(u"app:/config.kvprj"_s, [this] { gateway.setSearchPath(); });
    }

    // What the name resolves to, or else the failure.
    QString find(const QString& name, ExtList exts = EXT_LOADER) {
        QString path;
        const QString failure =
            failureOf([&] { path = gateway.searchTable().searchPath(name, exts); });
        // One of the two is empty: a lookup that raises leaves path unset, and one that succeeds
        // has no failure text.
        return path + failure;
    }

    QByteArray read(const QString& name, ExtList exts = EXT_URLLOADER) {
        QByteArray result;
        LoadMng group(gateway);
        group.goURLLoader(
            name, [&](const QByteArray& bytes) { result = bytes; }, {}, exts);
        group.start();
        // The result arrives while the host runs its frames; a failed load leaves it empty.
        host.frames();
        return result;
    }

    // The order matters: loop needs the host, and gateway takes loop, facts, sys and a trace that
    // writes to traced, so it is built last and destroyed first.
    TestHost host;
    FrameLoop loop{host};
    RunFacts facts;
    Table sys;
    QStringList traced;
    Gateway gateway{loop, facts, sys,
                    Trace([this](const QString& mes, auto...) { traced += mes; })};
};

} // namespace kv
