// Runs a piece of a test in a forked child: to cut off something that might
// block (an alarm ends the child), or to do it as an unprivileged user, since
// root reads and lists everything whatever its mode.
#pragma once

#include <functional>
#include <string>

namespace kelvo::test {

// Runs `body` in a child and returns what it returned, or a line saying how
// the child ended when it did not finish ("killed by signal 14" after the
// alarm). With `dropPrivileges`, a child of root first becomes the user and
// group "nobody" (65534).
std::string RunInChild(const std::function<std::string()> &body, bool dropPrivileges, unsigned seconds = 30);

// The report of loading `folder` (LoadReport::Text(), empty when it loaded),
// in a child that gives up after `seconds`.
std::string LoadInChildWithin(const std::string &folder, unsigned seconds);

// The same, as an unprivileged user.
std::string LoadAsUnprivilegedUser(const std::string &folder);

} // namespace kelvo::test
