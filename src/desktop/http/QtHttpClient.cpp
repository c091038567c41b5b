#include "desktop/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kv {

namespace {

// A server that sends nothing for this many milliseconds has failed.
constexpr int kLongestSilence = 30'000;

class QtHttpClient : public HttpClient {
public:
    void fetch(const QUrl& url, std::function<void(qint64, qint64)> onProgress,
               std::function<void(FetchResult)> onDone) override {
        QNetworkRequest request(url);
        request.setTransferTimeout(kLongestSilence);
        QNetworkReply* reply = network_.get(request);
        // When the server gives no length, Qt's last report takes what arrived for the total, which
        // the server never said.
        if (onProgress)
            QObject::connect(reply, &QNetworkReply::downloadProgress, &receiver_,
                             [onProgress, reply](qint64 loaded, qint64 total) {
                                 const bool told =
                                     reply->header(QNetworkRequest::ContentLengthHeader).isValid();
                                 onProgress(loaded, told ? std::max<qint64>(total, 0) : 0);
                             });
        QObject::connect(reply, &QNetworkReply::finished, &receiver_, [reply, onDone] {
            reply->deleteLater();
            if (reply->error() == QNetworkReply::NoError)
                onDone({reply->readAll(), std::nullopt});
            else
                onDone({{}, reply->errorString()});
        });
    }

private:
    QNetworkAccessManager network_;
    QObject receiver_; // goes first, so that aborted replies call nobody
};

} // namespace

HttpClient* kestovarMakeHttpClient() {
    return new QtHttpClient;
}

} // namespace kv
