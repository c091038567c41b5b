#pragma once

// A document, and the engine's conversation with it.

#include "desktop/html/GameFiles.h"

#include <QJsonArray>
#include <QWebEnginePage>

namespace kv {

class Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile& profile, HtmlViewListener& listener);

    void open(HtmlView::Document document);
    std::optional<HtmlView::Answer> ask(HtmlView::Request request, const QString& name,
                                        const QString& text);

    bool hasDocument() const { return hasDocument_; }
    bool isEditing() const { return editing_; }
    bool isWiredAt(QPointF position);
    // Runs `news` once the event loop is running freely again, unless the page has gone by then.
    void tell(std::function<void()> news);

private:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override;
    // A dialog would hold the document, and whatever waits for it, until the player answered.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }

    void runInEveryDocument(QStringView function, const QString& password, quint32 world);
    void receive(const QJsonArray& report);
    void finished(bool ok);
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    HtmlViewListener& listener_;
    const QString password_;
    const QString errorPassword_;
    QStringList wired_;
    bool loading_ = false;
    bool hasDocument_ = false;
    bool editing_ = false;
    QObject mailbox_;
};

} // namespace kv
