#pragma once
// The demo board site: classified-board posting pages of different shapes on 127.0.0.1. Every
// accepted advertisement is kept and listed at /ads (and as JSON at /ads.json).
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

struct PostedAd {
    std::string board;                          // the board's slug
    std::map<std::string, std::string> fields;  // control name -> value, in UTF-8
};

class DemoSite {
public:
    DemoSite();
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and serves on a thread of its own. Returns the
    // port, or -1 when it cannot listen.
    int start(int port = 0);
    void stop();
    int port() const { return port_; }

    std::vector<PostedAd> ads() const;
    std::string adsJson() const;

private:
    void routes();
    void accept(const std::string& board, std::map<std::string, std::string> fields);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::vector<PostedAd> ads_;
};
