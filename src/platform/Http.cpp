#include "Http.h"

#include <curl/curl.h>

namespace {

// Only the status matters: the body is refused at its first bytes.
size_t refuseBody(char*, size_t, size_t, void*) { return 0; }

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

QString CheckedAddress(const QString& address) {
    const QString lower = address.toLower();
    if (lower.contains(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://"))) return address;
    return QStringLiteral("http://") + address;
}

bool CheckAddress(const QString& address, const HttpLimits& limits) {
    static CurlGlobal global;
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const QByteArray url = CheckedAddress(address).toUtf8();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache, no-store, max-age=0");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "InetURL:/1.0");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    // Web addresses only, also after a redirection (never a local file or another protocol).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, refuseBody);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // A refused body still has its final status; anything else that failed has none.
    if (result != CURLE_OK && result != CURLE_WRITE_ERROR) return false;
    return status == 200 || status == 302;
}
