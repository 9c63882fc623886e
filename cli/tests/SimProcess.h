/*
 * Runs the simulated MK as a child process for the length of a test. The Sim constructor starts it
 * through Spawn with its stdout on a pipe and reads the first line, which is the path a test
 * passes to mkctl as the port. Stop sends SIGTERM, collects the exit code through WaitExit and
 * lets the simulator save its memory, so it must be called before the saved file is read. The
 * functions and the class sit in an unnamed namespace, so each source file that includes them gets
 * its own copy.
 */
#pragma once
// The simulated MK as a child process of a command-line test, and the small process helpers
// the tests share.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. Spawn passes it on, so the child gets
// the environment of the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Returns the whole file byte for byte, or an empty string when it cannot be opened.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Starts a program with stdin from /dev/null, stderr into the file `err` and, if stdoutFd is not
// negative, stdout into that descriptor. Returns the process id, or -1 if it could not be started.
// argv[0] must be a path, since posix_spawn does not search PATH, and argv must not be empty.
pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd, const fs::path& err) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    // The pointers lead into the strings of argv, which outlive the call. The cast is needed
    // because posix_spawn takes char* pointers, and the list must end with a null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn reports failure through a non-zero return value, not through -1 and errno.
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits again when a signal interrupts waitpid. A child ended by a signal gives 128 plus the
// signal number, as in a shell: SIGTERM, number 15, gives 143, which cannot be confused with a
// clean exit 0.
int WaitExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One simulated MK for the length of a test.
class Sim {
public:
    // Returns once the simulator has printed its first line, so the port can be used straight
    // away. If the pipe or the process cannot be made, the path stays empty and Stop returns -1.
    Sim(const fs::path& dir, std::vector<std::string> args) : err_(dir / "mksim.err") {
        int p[2];
        if (pipe(p) != 0) return;
        args.insert(args.begin(), MKSIM_PATH);
        pid_ = Spawn(args, p[1], err_);
        // The parent must close its copy of the write end. Otherwise, if the child ended without
        // printing a line, read would never see the end of the data and the test would hang.
        close(p[1]);
        char c;
        while (read(p[0], &c, 1) == 1 && c != '\n') path_ += c;
        close(p[0]);
    }
    // Ends the child also when a failed ASSERT leaves the test early; after an explicit Stop it
    // does nothing more.
    ~Sim() { Stop(); }
    const std::string& Path() const { return path_; }
    // SIGTERM; mksim saves its memory (--save) and ends. Returns its exit code.
    int Stop() {
        // Makes a second call harmless and returns the code kept from the first. The test also
        // keeps kill from being called with -1, which would signal every process the user may
        // signal.
        if (pid_ <= 0) return code_;
        kill(pid_, SIGTERM);
        code_ = WaitExit(pid_);
        // Once waited for, the process id may be given to another process, so it is forgotten
        // here.
        pid_ = -1;
        return code_;
    }
    // What the simulator has written to stderr so far; it can be read before or after Stop.
    std::string Log() const { return Slurp(err_); }

private:
    fs::path err_;
    pid_t pid_ = -1;
    int code_ = -1;
    std::string path_;
};

} // namespace
