#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {

// A GET request that runs on a thread of its own and writes the body to a file. The body goes
// to a temporary file next to the target and replaces the target only when the whole request
// succeeded, so a failed, cut or refused download never leaves a half file. The frame loop polls
// IsDone() and reads the result on the main thread.
class WebDownload final {
public:
    struct Limits {
        size_t maxBytes = 1 << 20;  // a longer body fails the request
        long timeoutSeconds = 30;   // the whole request
        long stallSeconds = 10;     // no byte for this long fails it
    };
    // Runs on the request's thread with the whole body; false fails the request (nothing renamed).
    using Validator = std::function<bool(const std::string& body)>;

    static std::shared_ptr<WebDownload> Start(const std::string& url, const std::string& path, Limits limits,
                                              Validator validate = {});
    ~WebDownload();  // cancels a running request and waits for its thread
    WebDownload(const WebDownload&) = delete;
    WebDownload& operator=(const WebDownload&) = delete;

    bool IsDone() const { return done.load(std::memory_order_acquire); }
    void Wait();  // blocks until done (shutdown, tests)
    // Valid once done.
    bool Succeeded() const { return ok; }
    const std::string& Error() const { return error; }
    const std::string& Body() const { return body; }
    long Status() const { return status; }

    // URL-escapes one query value.
    static std::string Escape(const std::string& value);

private:
    WebDownload() = default;
    void Run(std::string url, std::string path, Limits limits, Validator validate);

    std::thread worker;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    bool ok = false;
    long status = 0;
    std::string error;
    std::string body;
};

}  // namespace engine
