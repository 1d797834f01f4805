/*
 * Forks a child that runs a piece of a test and sends its string back through a pipe, while the
 * parent reads to end of file, reaps the child and returns either that string or a line saying how
 * the child ended. The two load helpers run a load of a fresh board in such a child, one with a
 * chosen alarm limit and one giving up root first.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "board/BoardFiles.h"

namespace kelvo::test {

std::string RunInChild(const std::function<std::string()> &body, bool dropPrivileges, unsigned seconds) {
  int fds[2];
  if (pipe(fds) != 0)
    return "cannot make a pipe";
  const pid_t pid = fork();
  if (pid < 0)
    return "cannot fork";
  if (pid == 0) {
    // Each side closes the pipe end it does not use; the parent must drop its write end, or its
    // read would never see end of file.
    close(fds[0]);
    if (dropPrivileges && geteuid() == 0) {
      constexpr gid_t kNobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        _exit(3);
    }
    // Armed after the privilege change and before the body: if the alarm fires, the child ends by
    // signal and the parent returns "killed by signal".
    alarm(seconds);
    const std::string out = body();
    std::size_t done = 0;
    // Writes can be partial, so the loop resumes at `done`; a failed write exits with 4, which the
    // parent reports as "child failed with status 4".
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0)
        _exit(4);
      done += static_cast<std::size_t>(n);
    }
    // `_exit` skips the atexit handlers and stdio flushing of the forked copy of the test process.
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Reaped only after the pipe is drained, so a child writing more than the pipe holds is not left
  // blocked.
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child failed with status " + std::to_string(WEXITSTATUS(status));
  return out;
}

namespace {

std::string LoadReportOf(const std::string &folder) {
  auto s = std::make_unique<BoardState>();
  return LoadBoardFiles(*s, folder).Text();
}

} // namespace

std::string LoadInChildWithin(const std::string &folder, unsigned seconds) {
  return RunInChild([&folder] { return LoadReportOf(folder); }, false, seconds);
}

std::string LoadAsUnprivilegedUser(const std::string &folder) {
  return RunInChild([&folder] { return LoadReportOf(folder); }, true);
}

} // namespace kelvo::test
