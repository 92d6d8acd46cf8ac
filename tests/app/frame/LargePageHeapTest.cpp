// The real program starts itself again, once, with its heap on large pages and its arguments
// as they were given.
#include <gtest/gtest.h>

#include <QProcess>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame/ProgramProcess.h"
#include "base/LargePages.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The NUL-separated entries of a /proc file.
std::vector<std::string> Entries(const std::string& bytes) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < bytes.size()) {
    const size_t end = bytes.find('\0', from);
    out.push_back(bytes.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return out;
}

TEST(AppStart, ProgramStartsOnceMoreWithItsHeapOnLargePagesAndItsArguments) {
  const std::string mode = ReadAll("/sys/kernel/mm/transparent_hugepage/enabled");
  if (largepages::HeapTunables(nullptr, false, mode).empty())
    GTEST_SKIP() << "the system gives no large pages: " << mode;

  // With no tunables, and with one of the user's own, which stays.
  for (const char* given : {"", "glibc.malloc.arena_max=8"}) {
    SCOPED_TRACE(given);
    testsupport::ProgramHome home;
    ASSERT_TRUE(home.Valid());
    QProcessEnvironment env = home.env;
    env.remove("GLIBC_TUNABLES");
    env.remove("LD_PRELOAD");
    if (*given) env.insert("GLIBC_TUNABLES", given);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(NODRIX_PROGRAM, {"--quit-after", "300000"});
    ASSERT_TRUE(program.waitForStarted());
    // Once it listens for a second start, the program is past its start, restarted or not.
    testsupport::WaitFor([&] { return home.Listening() || program.state() != QProcess::Running; },
                         60000);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    const std::string proc = "/proc/" + std::to_string(program.processId());
    const std::vector<std::string> environment = Entries(ReadAll(proc + "/environ"));
    const std::vector<std::string> arguments = Entries(ReadAll(proc + "/cmdline"));
    program.terminate();
    program.waitForFinished(10000);

    // The C library may end the variable after its first tunable as it reads it (this one does:
    // the top pad and the user's own no longer show), so the large pages come first; and they
    // are said once: the program did not start itself again and again.
    int tunables = 0;
    for (const std::string& entry : environment)
      if (entry.rfind("GLIBC_TUNABLES=", 0) == 0) {
        ++tunables;
        size_t said = 0;
        for (size_t at = entry.find("glibc.malloc.hugetlb"); at != std::string::npos;
             at = entry.find("glibc.malloc.hugetlb", at + 1))
          ++said;
        EXPECT_EQ(said, 1u) << entry;
        EXPECT_EQ(entry.rfind("GLIBC_TUNABLES=glibc.malloc.hugetlb=1", 0), 0u) << entry;
      }
    EXPECT_EQ(tunables, 1);
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[1], "--quit-after");
    EXPECT_EQ(arguments[2], "300000");
  }
}

}  // namespace
