#pragma once
// The address check: does an address answer over HTTP with status 200 or 302?
#include <QString>

struct HttpLimits {
    long connectSeconds = 10;
    long totalSeconds = 20;
};

// True when the address, fetched afresh (every cache bypassed, redirections followed, proxy
// from the environment, agent "InetURL:/1.0"), ends with status 200 or 302. Every failure,
// a malformed address and a time-out give false. "http://" is put in front of an address
// that names no "http://" and does not begin with "https://". Blocks until the answer or
// the time limit.
bool CheckAddress(const QString& address, const HttpLimits& limits = {});

// The address CheckAddress asks for.
QString CheckedAddress(const QString& address);
