#pragma once

#include "support/Files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ChildResult {
  int exitCode = -1;  ///< 128 + the signal when one ended it; -1 when it never ran
  std::string out;
  std::string err;  ///< also why it never ran
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  double maxRssMiB = 0.0;
};

/// Runs a program without a shell and waits for it: standard input from /dev/null, its output
/// in stdout.txt and stderr.txt of the folder, the caller's environment with the extra entries
/// replacing those of the same name. wait4 hands back the child's own resource figures.
inline ChildResult RunChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnv, const std::filesystem::path& folder) {
  const std::string outPath = (folder / "stdout.txt").string();
  const std::string errPath = (folder / "stderr.txt").string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extraEnv)
      if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());

  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  ChildResult r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.err = "posix_spawn " + exe + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) {
      r.err = std::string("wait4: ") + std::strerror(errno);
      return r;
    }
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  r.maxRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives KiB
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(outPath);
  r.err = ReadText(errPath);
  return r;
}

/// The game executable the build made, run as RunChild runs a program.
inline ChildResult RunGameExe(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                              const std::filesystem::path& folder) {
  return RunChild(DB_GAME_EXE, args, extraEnv, folder);
}

}  // namespace testsupport
