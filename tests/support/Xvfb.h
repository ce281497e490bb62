/*
 * Finds Xvfb on the PATH, forks it and reads the display number it reports through a pipe, all
 * inside the constructor. A failure at any stage leaves display_ empty and the reason in error_,
 * so callers test Ok() before drawing. The environment variables it sets belong to the whole
 * process and stay set after the session ends.
 */
#pragma once
// Starts a private Xvfb server for a drawing test or benchmark and points SDL and Mesa
// at it (software rendering). The server picks a free display itself (-displayfd), so
// parallel runs never collide; it is stopped when the session ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vantora::testing_support {

class XvfbSession {
  public:
    explicit XvfbSession(int width = 1920, int height = 1200) {
        const std::string xvfb = Find("Xvfb");
        if (xvfb.empty()) {
            error_ = "Xvfb is not installed (tools/install-deps installs it)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "no pipe for Xvfb";
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stream buffers the
            // child inherited from the test process.
            _exit(127);
        }
        // The parent must drop its copy of the write end, or a server that dies early would never
        // cause end of file and the loop below would sit out its timeout.
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "could not start Xvfb";
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        // The 15 second limit applies to each byte waited for. The loop also ends at the newline
        // or at end of file.
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not report a display";
            Stop();
            return;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    }
    ~XvfbSession() { Stop(); }
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool Ok() const { return !display_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Display() const { return display_; }

  private:
    static std::string Find(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string paths = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        // The comparison is <= so that a trailing empty entry is still tried: "/usr/bin:" has 9
        // characters, start becomes 9, and the empty entry means the current folder.
        while (start <= paths.size()) {
            const std::size_t end = paths.find(':', start);
            const std::string dir =
                paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::string full = (dir.empty() ? "." : dir) + "/" + program;
            if (access(full.c_str(), X_OK) == 0) return full;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            // Waiting reaps the child so no zombie remains, and clearing pid_ makes a second Stop,
            // from the destructor after a failed start, do nothing.
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace vantora::testing_support
