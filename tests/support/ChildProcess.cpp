/*
 * Forks a child, runs the work there and carries its text back to the parent through a pipe; the
 * file size limit is set inside such a child, so the parent keeps its own.
 */
#include "ChildProcess.h"

#if !defined(_WIN32)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace zektest {

std::string inChild(const std::function<std::string()>& work) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return "no child";
    }
    if (child == 0) {
        close(ends[0]);
        const std::string message = work();
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t n = write(ends[1], message.data() + sent, message.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        // Nothing of the parent's (its test results, its files) is destroyed or flushed twice.
        _exit(0);
    }
    // While the parent held this write end, its read loop would never see the end of the pipe.
    close(ends[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    // Waiting comes after reading: a child whose text overfills the pipe blocks in write until the
    // parent reads.
    waitpid(child, nullptr, 0);
    return message;
}

std::string withFileSizeLimit(std::size_t bytes, const std::function<std::string()>& work) {
    return inChild([bytes, &work] {
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("no file size limit");
        return work();
    });
}

}  // namespace zektest

#endif
