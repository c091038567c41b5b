/*
 * Serves a game's files to the web view under a scheme of its own. toView() moves the real scheme
 * into the host, so app:/a.html gets the host "app", and fromView() undoes it. requestStarted()
 * uses that to find the file a request means.
 */
#include "desktop/html/GameFiles.h"

#include "desktop/html/WebEngine.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace kv {

namespace {

QByteArray mimeTypeOf(QString name) {
    // A trailing underscore is ignored, so "page.html_" counts as HTML.
    if (name.endsWith(u'_'))
        name.chop(1);
    return QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1();
}

} // namespace

QUrl GameFiles::toView(const QUrl& address) {
    QUrl served = address;
    served.setScheme(QLatin1StringView(kGameScheme));
    served.setHost(address.scheme());
    return served;
}

QUrl GameFiles::fromView(const QUrl& address) {
    if (address.scheme() != QLatin1StringView(kGameScheme))
        return address;
    QUrl real = address;
    real.setScheme(address.host());
    real.setHost({});
    return real;
}

QString GameFiles::fromView(const QString& address) {
    // Only the scheme and the host change, so the rest is taken as it stands.
    const QString head = QLatin1StringView(kGameScheme) + u"://"_s;
    const qsizetype path = address.indexOf(u'/', head.size());
    if (!address.startsWith(head) || path < 0)
        return address;
    // Only the part up to the first slash goes through QUrl, which could rewrite escapes in the
    // rest.
    return fromView(QUrl(address.first(path + 1))).toString() + address.sliced(path + 1);
}

void GameFiles::requestStarted(QWebEngineUrlRequestJob* job) {
    // The document may have framed, or gone on to, a page of the web.
    const QUrl asker = job->initiator();
    // A request without an initiator does not come from a page's content, so it goes through.
    if (!asker.isEmpty() && asker.scheme() != QLatin1StringView(kGameScheme))
        return job->fail(QWebEngineUrlRequestJob::RequestDenied);

    const QUrl file =
        fromView(job->requestUrl()).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    try {
        // When the document came with its text, that is served for its own path; other paths are
        // read.
        const bool given = document_.text && file.path() == document_.address.path();
        // The job owns the buffer, which has to last until the reply has been read.
        auto* const body = new QBuffer(job);
        body->setData(given ? *document_.text : document_.readFile(file));
        job->reply(mimeTypeOf(file.fileName()), body);
    } catch (const std::exception&) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
}

} // namespace kv
