// adcaster-demo-boards: serves the demo board site on 127.0.0.1 until interrupted.
#include "DemoSite.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Prints to stderr. main calls it on bad arguments and on --help, and only --help returns 0.
void usage() {
    std::fprintf(stderr,
                 "usage: adcaster-demo-boards [--port N]\n"
                 "Serves classified-board posting pages on 127.0.0.1 (port 0 or none: a free port).\n"
                 "The first line printed is the site's address. Accepted advertisements: /ads, /ads.json.\n");
}
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        // A "--port" with no value after it falls to the else branch and is rejected.
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first non-digit, so "80x" fails the end check and 70000 fails
            // the range check.
            if (*end || value < 0 || value > 65535) {
                usage();
                return 2;
            }
            port = int(value);
        } else {
            usage();
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    // The signals are waited for here, not handled on whichever thread they hit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads created after this inherit the mask, so SIGINT and SIGTERM stay pending until
    // sigwait takes them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DemoSite site;
    if (site.start(port) < 0) {
        std::fprintf(stderr, "adcaster-demo-boards: cannot listen on 127.0.0.1:%d\n", port);
        return 2;
    }
    // The address is flushed at once, because stdout to a pipe is fully buffered and the process
    // then blocks.
    std::printf("http://127.0.0.1:%d/\n", site.port());
    std::fflush(stdout);
    int received = 0;
    // Either signal stops the site and exits with 0.
    sigwait(&signals, &received);
    site.stop();
    return 0;
}
