/*
 * Reads player files whole and replaces them so that a crash leaves the old or the new content,
 * not a mixture. WriteFileAtomic does the work on the calling thread; WriteFileInBackground queues
 * it for one writer thread, started on demand and ending once its queue is empty. The queue, the
 * running flag and the thread sit in one Writer behind a mutex, which is released while a job is
 * produced and written. FinishBackgroundWrites waits for that thread, also at exit.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string ErrorText() {
    return std::strerror(errno);
}

// "save.json" gives ".", "/save.json" gives "/" and "/data/save.json" gives "/data".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A write may take only part of the data: if 4096 of 10000 bytes go out, the loop goes on with the
// other 5904. On false, errno still holds the reason.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file in place becomes the backup through a second name, so neither is ever partial.
void KeepAsBackup(const std::string& path, const std::string& backupPath) {
    // link refuses a name that exists, so it cannot replace the old backup itself; the rename can.
    // A leftover link is cleared first for the same reason.
    const std::string link = backupPath + ".tmp.link";
    ::unlink(link.c_str());
    if (::link(path.c_str(), link.c_str()) != 0) return;  // nothing there yet, or no hard links here
    if (::rename(link.c_str(), backupPath.c_str()) != 0) ::unlink(link.c_str());
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asked of the open descriptor, so the file checked is the file read. A folder opens too and
    // is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        Log::Error("Cannot read \"" + path + "\": " + std::to_string(st.st_size) + " bytes, above the limit of " +
                   std::to_string(maxBytes));
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("Cannot read \"" + path + "\": " + ErrorText());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
        // It grew while being read.
        if (content.size() > maxBytes) {
            Log::Error("Cannot read \"" + path + "\": above the limit of " + std::to_string(maxBytes) + " bytes");
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

bool WriteFileAtomic(const std::string& path, const std::string& content, const std::string& backupPath) {
    std::string temp = path + ".tmp.XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Cannot write \"" + path + "\": no temporary file: " + ErrorText());
        return false;
    }
    temp = name.data();

    // Keep the permissions of the file being replaced; a new file gets the usual rw-r--r--.
    struct stat st {};
    // mkostemp creates the file as rw-------, so the mode must be set. The mask drops the file
    // type bits: 0100640 becomes 0640.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

    bool written = WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    std::string writeError = written ? std::string() : ErrorText();
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = ErrorText();
    }
    if (!written) {
        Log::Error("Cannot write \"" + path + "\": " + writeError);
        ::unlink(temp.c_str());
        return false;
    }
    if (FileTestHooks::failBeforeRename) return false;
    // Done once the new content is flushed, and before the rename takes the old file's name away.
    if (!backupPath.empty()) KeepAsBackup(path, backupPath);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot replace \"" + path + "\": " + ErrorText());
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

namespace {

struct WriteJob {
    std::string path;
    std::string backupPath;
    // Runs on the writer thread without the mutex, so what it captures must stay valid and usable
    // there until then.
    std::function<std::string()> produce;
};

// One thread at a time, started by a write asked for and ending when none is left.
struct Writer {
    std::mutex guard;
    std::condition_variable idle;
    std::deque<WriteJob> queue;
    // Changed under guard. While true, the thread will check the queue again before it ends, so a
    // new job needs no new thread.
    bool running = false;
    std::thread thread;

    ~Writer() { FinishBackgroundWrites(); }
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

void WriteLoop() {
    Writer& w = TheWriter();
    std::unique_lock<std::mutex> lock(w.guard);
    while (!w.queue.empty()) {
        // Once taken off the queue a job can no longer be replaced: a newer write of the same path
        // waits behind it.
        WriteJob job = std::move(w.queue.front());
        w.queue.pop_front();
        lock.unlock();
        WriteFileAtomic(job.path, job.produce(), job.backupPath);
        lock.lock();
    }
    // Set under the same lock as the empty-queue check, so no job can slip in between and be left
    // without a thread.
    w.running = false;
    w.idle.notify_all();
}

}  // namespace

void WriteFileInBackground(const std::string& path, std::function<std::string()> produce,
                           const std::string& backupPath) {
    Writer& w = TheWriter();
    std::unique_lock<std::mutex> lock(w.guard);
    for (WriteJob& waiting : w.queue)
        if (waiting.path == path) {
            // The waiting write never happens, so the file it would have made whole is not there
            // to back up unless the waiting write trusted the file on disk too.
            waiting = {path, waiting.backupPath.empty() ? std::string() : backupPath, std::move(produce)};
            return;
        }
    w.queue.push_back({path, backupPath, std::move(produce)});
    if (w.running) return;
    // The last thread has left its loop; joining it only reaps it.
    if (w.thread.joinable()) w.thread.join();
    w.running = true;
    w.thread = std::thread(WriteLoop);
}

void FinishBackgroundWrites() {
    Writer& w = TheWriter();
    std::unique_lock<std::mutex> lock(w.guard);
    w.idle.wait(lock, [&w] { return !w.running; });
    // The wait gets the mutex back only after the thread has let it go, so joining while holding
    // it cannot deadlock.
    if (w.thread.joinable()) w.thread.join();
}

// For "save.json" this removes names such as "save.json.tmp.aB3xYz". A write in progress uses the
// same prefix, so call this when none is running for the path.
void RemoveLeftoverTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    std::error_code ec;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string prefix = target.filename().string() + ".tmp.";
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code removed;
        if (std::filesystem::remove(it->path(), removed))
            Log::Info("Removed \"" + it->path().string() + "\", left by an interrupted write");
    }
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine
