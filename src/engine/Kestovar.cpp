#include "engine/Kestovar.h"

#include "core/Error.h"
#include "engine/Descriptor.h"
#include "runtime/loop/Host.h"

#include <QDir>
#include <QUrlQuery>

namespace kv {

namespace {

struct Project {
    QString cur = u"app:/"_s;
    QString cfg = u"app:/config.kvprj"_s;
};

bool isStandAlone(const Host& host) {
    try {
        return Descriptor::parse(host.facts().descriptor).isStandAlone();
    } catch (const Failure&) {
        return false; // the engine reports a bad descriptor, once it has somewhere to do so
    }
}

Project initAir(const Host& host) {
    Project project;
    if (!isStandAlone(host))
        return project;
    const QDir application(host.folders().application);
    if (host.facts().arguments.isEmpty()) {
        if (!application.exists(u"config.kvprj"_s))
            project.cfg = u"app:/pack.kvbc"_s;
        return project;
    }
    const auto url = [](const QString& path) {
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    };
    const QFileInfo file(host.facts().arguments.front());
    if (file.absoluteDir() != application)
        project.cur = url(file.absolutePath() + u'/');
    project.cfg = url(file.absoluteFilePath());
    return project;
}

Project initFlash(const Host& host) {
    const QUrlQuery query(host.facts().page);
    const auto parameter = [&](const QString& name, const QString& fallback) {
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded);
        return value.isEmpty() ? fallback : value;
    };
    return {parameter(u"cur"_s, u"./"_s), parameter(u"cfg"_s, u"./config.kvprj"_s)};
}

} // namespace

Kestovar::Kestovar(Host& host)
    : loop_(host), stage_(std::make_shared<Stage>(loop_)), document_(std::make_shared<Sprite>()),
      thMain(loop_) {
    stage_->addChild(document_);
    const auto [cur, cfg] = host.facts().playerType == u"Desktop" ? initAir(host) : initFlash(host);
    thMain.init(*document_, cur, cfg);
}

} // namespace kv
