#pragma once
// This test binary again in a child process, running only the tests a filter names: for tests
// whose subject must be a process of its own (limited, killed).
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// Starts the child with the parent's environment plus `extra` ("NAME=value" each). Everything
// the child needs is made before the fork: after it, the child only execs. The child's pid, or
// -1 when no child could be made.
inline pid_t StartSelf(const std::string& gtestFilter, const std::vector<std::string>& extra) {
  std::string filter = "--gtest_filter=" + gtestFilter;
  std::string self = "/proc/self/exe";
  std::vector<std::string> env(extra);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {self.data(), filter.data(), nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  return child;
}

}  // namespace testing_support
