/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor forks
 * and execs the server with -displayfd naming the pipe's write end, then reads the read end until
 * a newline arrives, the pipe ends or the deadline passes. The destructor signals and reaps the
 * child only when a pid was recorded, and useForThisProcess sets DISPLAY only once a display was
 * read.
 */
#include "tests/support/own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// How long the constructor waits for the display number before it gives up with an error.
constexpr int kStartSeconds = 30;

}  // namespace

OwnXServer::OwnXServer(int width, int height) {
    int fds[2];
    // Both ends close on exec, so no other program this process starts inherits them; only the
    // child clears the flag, on the write end alone.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Everything the child needs is made before fork: after it only exec-safe calls are made.
    const std::string fdText = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> words = {"Xvfb", "-displayfd", fdText, "-screen", "0",
                                      screen, "-nolisten",  "tcp",  "-noreset"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        // The server ends with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::fcntl(fds[1], F_SETFD, 0);  // the write end stays open across exec
        // When /dev/null cannot be opened, the server keeps this process's stdout and stderr.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    // The parent closes its write end, so once the child's copy closes too (the server exits or
    // exec fails), read returns 0 instead of blocking.
    pid_ = pid;
    ::close(fds[1]);

    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (number.find('\n') == std::string::npos) {
        // The poll timeout is worked out afresh each round from what is left of the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error_ = "Xvfb did not start within " + std::to_string(kStartSeconds) + " s";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A timeout returns 0 and loops back to the deadline check, which then ends the wait.
        if (ready <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error_ = "Xvfb ended before it took connections (is it installed?)";
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    // Anything after the first newline is dropped: "1\n" gives ":1".
    if (error_.empty()) display_ = ":" + number.substr(0, number.find('\n'));
}

OwnXServer::~OwnXServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // The wait is retried when interrupted, so the server is reaped before the object goes.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

void OwnXServer::useForThisProcess() const {
    if (ready()) ::setenv("DISPLAY", display_.c_str(), 1);
}
