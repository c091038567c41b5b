#include "desktop/html/WebEngine.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace kv {

void prepareWebEngine() {
    if (QWebEngineUrlScheme::schemeByName(kGameScheme).flags() & QWebEngineUrlScheme::LocalScheme)
        return;
    // Without either of these, the first view goes for an OpenGL context that is not there: the
    // second silences a start-up report that describes it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
    // The sandbox refuses to start as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Being local is what keeps it from documents of the web.
    QWebEngineUrlScheme scheme(kGameScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace kv
