#pragma once

#include "runtime/loop/Host.h"

namespace kv {

// Host::fetch, in the back end "http". Destroying the client abandons what is under way.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual void fetch(const QUrl& url, std::function<void(qint64, qint64)> onProgress,
                       std::function<void(FetchResult)> onDone) = 0;
};

extern "C" HttpClient* kestovarMakeHttpClient();

} // namespace kv
