/*
 * Start() creates the object and launches Run() on its thread, which drives one blocking curl
 * transfer. While it runs, curl calls OnData to collect the body in memory and OnProgress to
 * notice cancellation. Run() then checks the result, writes it to disk and publishes everything
 * through the done flag. The result fields are plain members, so other threads may read them only
 * after that flag is seen set or the thread is joined.
 */
#include "engine/platform/WebDownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

void GlobalInit() {
    // Several downloads may start at once, and curl's global setup must run only once and before
    // any handle is used.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit: with a limit of 10 and 8
    // bytes held, a chunk of 3 is refused whole. The flag lets Run() tell this from other write
    // errors.
    if (t->body->size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // fails the transfer
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl abort the transfer, which is how the destructor gets its thread
    // back early.
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

bool WriteAndSync(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the caller renames the file, or a power cut could leave
    // the target with missing content.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

std::shared_ptr<WebDownload> WebDownload::Start(const std::string& url, const std::string& path, Limits limits,
                                                Validator validate) {
    GlobalInit();
    std::shared_ptr<WebDownload> d(new WebDownload());
    // The thread holds a bare pointer, not a share of ownership; the object outlives it because
    // the destructor joins.
    d->worker = std::thread(&WebDownload::Run, d.get(), url, path, limits, std::move(validate));
    return d;
}

WebDownload::~WebDownload() {
    cancel = true;
    if (worker.joinable()) worker.join();
}

void WebDownload::Wait() {
    if (worker.joinable()) worker.join();
}

std::string WebDownload::Escape(const std::string& value) {
    GlobalInit();
    // Curl allocates the result, so it has to be released with curl_free; a failed escape yields
    // an empty string.
    char* e = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

void WebDownload::Run(std::string url, std::string path, Limits limits, Validator validate) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no curl handle";
        done.store(true, std::memory_order_release);
        return;
    }
    Transfer t{&body, limits.maxBytes, false, &cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    // Refuses a response whose announced length is too big; OnData covers one that announces none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // Tested first, because a body refused by OnData also surfaces as a general curl write error
    // with a less useful text.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        error = "response larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (body.empty()) {
        error = "empty response";
    } else if (validate && !validate(body)) {
        error = "response is not usable";
    } else {
        const std::string temp = path + ".download";
        if (WriteAndSync(temp, body) && std::rename(temp.c_str(), path.c_str()) == 0) {
            ok = true;
        } else {
            std::remove(temp.c_str());
            error = "cannot write " + path;
        }
    }
    if (!ok) body.clear();
    // Must stay the last step: the release store pairs with the acquire load in IsDone(), making
    // the fields written above visible to the polling thread.
    done.store(true, std::memory_order_release);
}

}  // namespace engine
