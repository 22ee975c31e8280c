/*
 * Checks the address probe against a local test server whose paths answer with fixed statuses,
 * redirect chains or silence, and checks how typed addresses are normalized before probing. A
 * table pairs each address with the expected verdict: missing or capitalized schemes, a redirect
 * to a file address, a closed port, TLS against a plain server, a bad host, an over-long address
 * and an empty one.
 */
#include "platform/Http.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Any path not listed falls to 404, so a mistyped case address shows up as unreachable.
TestResponse route(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/ok")) r.body = "<html>ok</html>";
    else if (path == QLatin1StringView("/found")) r.status = 302;  // a final 302: nowhere to go
    else if (path == QLatin1StringView("/missing")) r.status = 404;
    else if (path == QLatin1StringView("/broken")) r.status = 500;
    else if (path == QLatin1StringView("/chain1")) r.status = 301, r.headers["Location"] = "/chain2";
    else if (path == QLatin1StringView("/chain2")) r.status = 302, r.headers["Location"] = "/ok";
    else if (path == QLatin1StringView("/to-file")) r.status = 302, r.headers["Location"] = "file:///etc/passwd";
    else if (path == QLatin1StringView("/never")) r.never = true;
    else if (path == QLatin1StringView("/agent")) r.status = 200;
    else r.status = 404;
    return r;
}

}  // namespace

TEST(CheckAddress, StatusesAndAddresses) {
    TestServer server(route);
    // Host and port with no scheme, the base for the scheme-less, upper-case, https and gopher
    // cases.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const struct {
        QString address;
        bool reachable;
    } cases[] = {
        {server.url(QStringLiteral("/ok")), true},
        {server.url(QStringLiteral("/found")), true},
        {server.url(QStringLiteral("/missing")), false},
        {server.url(QStringLiteral("/broken")), false},
        {server.url(QStringLiteral("/chain1")), true},
        {server.url(QStringLiteral("/to-file")), false},  // a redirection never leaves the web
        {host + QStringLiteral("/ok"), true},              // no scheme: "http://" in front
        {QStringLiteral("HTTP://") + host + QStringLiteral("/ok"), true},
        {QStringLiteral("http://127.0.0.1:%1/ok").arg(ClosedPort()), false},
        {QStringLiteral("https://") + host + QStringLiteral("/ok"), false},  // no TLS there: it fails, checked as https
        {QStringLiteral("http://exa mple.org/"), false},
        {QStringLiteral("gopher://") + host + QStringLiteral("/ok"), false},
        {QStringLiteral("http://127.0.0.1:%1/").arg(server.port()) + QString(10000, u'a'), false},
        {QString(), false},
    };
    // The address in a failure message is cut to 80 characters so the 10000-character case stays
    // readable.
    for (const auto& c : cases) EXPECT_EQ(CheckAddress(c.address), c.reachable) << c.address.left(80).toStdString();
}

TEST(CheckAddress, TheAddressChecked) {
    EXPECT_EQ(CheckedAddress(QStringLiteral("board.example/post")), QStringLiteral("http://board.example/post"));
    EXPECT_EQ(CheckedAddress(QStringLiteral("HTTP://board.example/")), QStringLiteral("HTTP://board.example/"));
    EXPECT_EQ(CheckedAddress(QStringLiteral("HTTPS://board.example/")), QStringLiteral("HTTPS://board.example/"));
    EXPECT_EQ(CheckedAddress(QStringLiteral("file:///home/u/page.htm")), QStringLiteral("http://file:///home/u/page.htm"));
}

TEST(CheckAddress, AServerThatNeverAnswersEndsWithinTheLimit) {
    TestServer server(route);
    QElapsedTimer timer;
    timer.start();
    // This path never answers, so the probe has to give up on its own under the small limits
    // passed here.
    EXPECT_FALSE(CheckAddress(server.url(QStringLiteral("/never")), HttpLimits{1, 2}));
    // elapsed() counts milliseconds, so the whole failed check must end within ten seconds.
    EXPECT_LT(timer.elapsed(), 10000);
}
