#pragma once

// Serves a deciphered or packed document, and the files that it names, from memory. The view knows
// "file:///a/b" as "game://file/a/b" and "pack:/a" as "game://pack/a", so relative addresses work.

#include "runtime/loop/HtmlView.h"

#include <QWebEngineUrlSchemeHandler>

namespace kv {

class GameFiles final : public QWebEngineUrlSchemeHandler {
public:
    explicit GameFiles(HtmlView::Document document) : document_(std::move(document)) {}

    static QUrl toView(const QUrl& address);
    // An address of any other scheme stays as it is.
    static QUrl fromView(const QUrl& address);
    // The same, for an address as the document writes it, which keeps it encoded as it was.
    static QString fromView(const QString& address);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    HtmlView::Document document_;
};

} // namespace kv
