#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A real HTTP server on 127.0.0.1 for download tests, one connection at a time. Each path gets
// a canned answer: a body, a status, a body cut short of its declared length, or a stall that
// sends the headers and then nothing until the server stops.
class LocalHttpServer final {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::optional<size_t> declaredLength;  // more than body.size(): the body is cut short
        bool stall = false;
    };

    LocalHttpServer();
    ~LocalHttpServer();  // stops and joins
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Route(const std::string& path, Response response);  // path without the query
    std::string Base() const;                                // "http://127.0.0.1:PORT"
    std::string LastTarget();                                // path and query of the last request
    int Requests() const { return requests.load(); }

    // A port on the loopback that nothing listens on.
    static int ClosedPort();

private:
    void Serve();
    void Answer(int client);

    int listener = -1;
    int port = 0;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::condition_variable stopped;
    std::map<std::string, Response> routes;
    std::string lastTarget;
};
