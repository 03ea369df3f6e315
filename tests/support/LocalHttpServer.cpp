/*
 * Answers HTTP requests on the loopback from a table of canned responses, using one worker thread.
 * The constructor binds a port and starts the worker, which accepts a connection, reads the
 * request head, looks up its path and closes the connection after the reply. Tests fill the table
 * and read the last target from their own thread, so both go through the mutex.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int BoundSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers running side by side don't collide;
    // getsockname below reads the choice back.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // A send may take only part of the data, so the loop resumes at the offset. MSG_NOSIGNAL
        // makes a client that hung up an error return here instead of a SIGPIPE that ends the
        // process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listener = BoundSocket(port);
    if (listener >= 0 && ::listen(listener, 8) == 0) worker = std::thread(&LocalHttpServer::Serve, this);
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, or a stalled Answer could test the flag, miss the notify and then
        // wait forever.
        stopping = true;
    }
    stopped.notify_all();
    if (listener >= 0) ::shutdown(listener, SHUT_RDWR);
    if (worker.joinable()) worker.join();
    // Closed only after the join, since the worker polls and accepts on this descriptor until it
    // exits.
    if (listener >= 0) ::close(listener);
}

void LocalHttpServer::Route(const std::string& path, Response response) {
    std::lock_guard<std::mutex> lock(mutex);
    routes[path] = std::move(response);
}

std::string LocalHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(port); }

std::string LocalHttpServer::LastTarget() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastTarget;
}

int LocalHttpServer::ClosedPort() {
    int p = 0;
    const int fd = BoundSocket(p);
    if (fd >= 0) ::close(fd);  // bound, never listened: connecting is refused
    return p;
}

void LocalHttpServer::Serve() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        // The timeout makes the loop look at the stop flag at least every 100 ms while idle.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Answer(client);
        ::close(client);
    }
}

void LocalHttpServer::Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    ++requests;
    const size_t start = request.find(' ') + 1;
    // For "GET /a.csv?x=1 HTTP/1.1" the target is "/a.csv?x=1" and the path "/a.csv"; without a
    // '?' the path is the whole target.
    const std::string target = request.substr(start, request.find(' ', start) - start);
    const std::string path = target.substr(0, target.find('?'));
    Response r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        lastTarget = target;
        auto it = routes.find(path);
        if (it == routes.end())
            r.status = 404;
        else
            r = it->second;
    }
    const size_t length = r.declaredLength.value_or(r.body.size());
    const std::string reason = r.status == 200 ? "OK" : "Not Found";
    SendAll(client, "HTTP/1.1 " + std::to_string(r.status) + " " + reason + "\r\nContent-Type: text/csv\r\n" +
                        "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n");
    if (r.stall) {
        std::unique_lock<std::mutex> lock(mutex);
        // Waiting releases the mutex, so Route and LastTarget keep working during a stall.
        stopped.wait(lock, [this] { return stopping.load(); });
        return;
    }
    SendAll(client, r.body);
}
