#pragma once

// The installed program in a child process, started the way systemd starts
// it (as another user, the listening socket passed as descriptor 3) or by
// hand. The including target defines CORVANTIX_INPUT_COUNTER_PROGRAM, the
// program's path.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef CORVANTIX_INPUT_COUNTER_PROGRAM
#error "CORVANTIX_INPUT_COUNTER_PROGRAM names the program to run"
#endif

namespace corvantix::inputcounter::testing {

struct RunAs {
  uid_t uid;
  gid_t gid;
  gid_t supplementaryGroup;
};

// The program in a child process; stopped with SIGTERM, as systemd does.
class ServiceProcess {
 public:
  // `listenFd` >= 0: passed as systemd passes it (descriptor 3, LISTEN_FDS,
  // LISTEN_PID); `runAs` empty: as the test's own user (root).
  ServiceProcess(std::vector<std::string> arguments, std::vector<std::string> environment, int listenFd,
                 std::optional<RunAs> runAs, const std::string& logPath)
      : logPath_(logPath) {
    std::vector<std::string> argv{CORVANTIX_INPUT_COUNTER_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) envStrings.emplace_back(*entry);
    envStrings.insert(envStrings.end(), environment.begin(), environment.end());
    if (listenFd >= 0) envStrings.push_back("LISTEN_FDS=1");
    std::vector<char*> env;
    for (auto& entry : envStrings) env.push_back(entry.data());
    char listenPid[32] = "LISTEN_PID=";
    if (listenFd >= 0) env.push_back(listenPid);
    env.push_back(nullptr);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ != 0) {
      close(log);
      return;
    }
    // The child: async-signal-safe calls only.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (listenFd >= 0) {
      // LISTEN_PID is this process: written digit by digit.
      char digits[16];
      int count = 0;
      for (pid_t pid = getpid(); pid > 0; pid /= 10) digits[count++] = static_cast<char>('0' + pid % 10);
      char* at = listenPid + 11;
      while (count > 0) *at++ = digits[--count];
      *at = '\0';
      if (listenFd == 3) {
        fcntl(3, F_SETFD, 0);
      } else {
        dup2(listenFd, 3);
      }
    }
    dup2(log, 1);
    dup2(log, 2);
    close_range(listenFd >= 0 ? 4 : 3, ~0U, 0);
    if (runAs) {
      if (setgroups(1, &runAs->supplementaryGroup) < 0 || setresgid(runAs->gid, runAs->gid, runAs->gid) < 0 ||
          setresuid(runAs->uid, runAs->uid, runAs->uid) < 0) {
        _exit(126);
      }
    }
    execve(args[0], args.data(), env.data());
    _exit(127);
  }

  ~ServiceProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit status once it ended (waiting up to `patience`), or nullopt.
  std::optional<int> wait(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  [[nodiscard]] pid_t pid() const { return pid_; }

  std::optional<int> terminate() {
    kill(pid_, SIGTERM);
    return wait(std::chrono::seconds(10));
  }

  std::string log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  pid_t pid_ = -1;
  std::string logPath_;
};

}  // namespace corvantix::inputcounter::testing
