/*
 * Implements RunJobs. Each job runs in a forked child that writes its result into a pipe and
 * exits. The parent polls every pipe in ticks of kTickMs, appends what arrives and reaps a child
 * once its pipe reaches end of file. A child that runs past the timeout, or any running child once
 * SIGINT or SIGTERM arrives, is killed with SIGKILL and reaped. The signal handler only records
 * the signal in stopSignal, and Run checks it once per tick. RunJobs installs these handlers
 * around one Pool and restores the old ones afterwards.
 */
#include "WorkerPool.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTickMs = 100;

// Written only by NoteStop and reset at the start of each RunJobs; sig_atomic_t keeps the
// handler's write whole.
volatile sig_atomic_t stopSignal = 0;

void NoteStop(int signal) { stopSignal = signal; }

struct Worker {
    size_t job;
    pid_t pid;
    int pipe;  // read end: the job's answer, then end of file when its process ends
    Clock::time_point start;
    std::string said;
};

int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The job's process: it dies with the pool, so that no page goes on unwatched.
[[noreturn]] void RunChild(const Worker& self, const std::vector<Worker>& others, pid_t pool,
                           const JobHandlers& handlers) {
    // The child falls back to default handling, so Ctrl-C ends it outright instead of only setting
    // its own copy of stopSignal.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal only covers a parent death from now on. If the pool already died between
    // fork and prctl, the parent is another process, so the child quits at once.
    if (getppid() != pool) _exit(127);
    // The child closes the read ends of other workers' pipes it inherited, so each of those pipes
    // reaches end of file as soon as its own worker's process ends.
    for (const Worker& other : others) close(other.pipe);
    WriteAll(self.pipe, handlers.run(self.job));
    _exit(0);
}

JobOutcome Ended(Worker& worker, int status) {
    JobOutcome outcome;
    outcome.ms = MsSince(worker.start);
    outcome.worker = worker.pid;
    // Only an exit code of 0 counts as Done, and only then is the collected output kept.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.said = std::move(worker.said);
    } else {
        outcome.kind = JobOutcome::Died;
        if (WIFSIGNALED(status))
            outcome.signal = WTERMSIG(status);
        else
            outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

JobOutcome Killed(Worker& worker, JobOutcome::Kind kind) {
    kill(worker.pid, SIGKILL);
    // Reaps the killed child, retrying while signals interrupt waitpid, so no zombie is left
    // behind.
    while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    JobOutcome outcome;
    outcome.kind = kind;
    outcome.ms = MsSince(worker.start);
    outcome.worker = worker.pid;
    return outcome;
}

class Pool {
public:
    Pool(unsigned parallel, double timeoutSeconds, const JobHandlers& handlers)
        : parallel_(parallel),
          timeout_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds))),
          handlers_(handlers) {}

    bool Run(size_t count) {
        size_t next = 0;
        while (next < count || !running_.empty()) {
            if (stopSignal) {
                for (Worker& worker : running_) Finish(worker, Killed(worker, JobOutcome::Interrupted));
                running_.clear();
                return false;
            }
            while (running_.size() < parallel_ && next < count) Start(next++);
            Wait();
            handlers_.tick();
        }
        return true;
    }

private:
    void Start(size_t job) {
        // Both streams are flushed before fork; otherwise buffered text would be written twice,
        // once from the child's copy.
        std::fflush(stdout);
        std::fflush(stderr);
        int fds[2];
        pid_t pool = getpid();
        pid_t pid = -1;
        if (pipe(fds) == 0) {
            pid = fork();
            if (pid < 0) {
                close(fds[0]);
                close(fds[1]);
            }
        }
        if (pid < 0) {
            JobOutcome outcome;
            outcome.kind = JobOutcome::NotStarted;
            outcome.said = std::string("cannot start a worker: ") + std::strerror(errno);
            handlers_.finished(job, outcome);
            return;
        }
        // In the child, pid is 0 and the worker's pipe is switched to the write end.
        Worker worker{job, pid, fds[0], Clock::now(), {}};
        if (pid == 0) {
            close(fds[0]);
            worker.pipe = fds[1];
            RunChild(worker, running_, pool, handlers_);
        }
        close(fds[1]);
        running_.push_back(std::move(worker));
        handlers_.started(job, pid);
    }

    // Takes what the workers wrote until the next tick, and ends those that are done or late.
    void Wait() {
        std::vector<pollfd> fds;
        for (const Worker& worker : running_) fds.push_back({worker.pipe, POLLIN, 0});
        // On a poll failure other than EINTR, this tick reads, reaps and times out nothing; Run
        // simply loops again.
        if (poll(fds.data(), fds.size(), kTickMs) < 0 && errno != EINTR) return;
        std::vector<Worker> still;
        for (size_t i = 0; i < running_.size(); ++i) {
            Worker& worker = running_[i];
            bool ended = false;
            if (fds[i].revents) {
                char buffer[4096];
                ssize_t n = read(worker.pipe, buffer, sizeof buffer);
                if (n > 0)
                    worker.said.append(buffer, static_cast<size_t>(n));
                else
                    ended = n == 0 || errno != EINTR;
            }
            if (ended) {
                int status = 0;
                while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
                }
                Finish(worker, Ended(worker, status));
            } else if (Clock::now() - worker.start > timeout_) {
                Finish(worker, Killed(worker, JobOutcome::TimedOut));
            } else {
                still.push_back(std::move(worker));
            }
        }
        running_ = std::move(still);
    }

    void Finish(Worker& worker, JobOutcome outcome) {
        close(worker.pipe);
        // Ctrl-C reaches the workers too: one that died of it was stopped, not crashed.
        if (stopSignal && outcome.kind == JobOutcome::Died) outcome.kind = JobOutcome::Interrupted;
        handlers_.finished(worker.job, outcome);
    }

    unsigned parallel_;
    Clock::duration timeout_;
    const JobHandlers& handlers_;
    std::vector<Worker> running_;
};

}  // namespace

std::string TimedOutAfter(double seconds) {
    char text[32];
    // %g prints the shortest form: 1.5 gives "1.5" and 30 gives "30".
    std::snprintf(text, sizeof text, "timed out after %g s", seconds);
    return text;
}

bool RunJobs(size_t count, unsigned parallel, double timeoutSeconds, const JobHandlers& handlers) {
    stopSignal = 0;
    struct sigaction stop {};
    stop.sa_handler = NoteStop;
    struct sigaction oldInt, oldTerm;
    sigaction(SIGINT, &stop, &oldInt);
    sigaction(SIGTERM, &stop, &oldTerm);
    bool whole = Pool(parallel, timeoutSeconds, handlers).Run(count);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    return whole;
}
