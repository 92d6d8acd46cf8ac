// The real program starts itself again, once, with its heap on large pages and its arguments
// as they were given.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <iterator>
#include <string>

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

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString runtime = home.filePath("runtime");
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  env.remove("GLIBC_TUNABLES");
  env.remove("LD_PRELOAD");

  QProcess program;
  program.setProcessEnvironment(env);
  program.start(NODRIX_PROGRAM, {"--quit-after", "300000"});
  ASSERT_TRUE(program.waitForStarted());
  // Once it listens for a second start, the program is past its start, restarted or not.
  const QString socket = runtime + "/Nodrix.instance";
  const QString betaSocket = runtime + "/Nodrix_beta.instance";
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(socket) && !QFile::exists(betaSocket) && timer.elapsed() < 60000 &&
         program.state() == QProcess::Running)
    QThread::msleep(50);
  ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  const std::string proc = "/proc/" + std::to_string(program.processId());
  const std::vector<std::string> environment = Entries(ReadAll(proc + "/environ"));
  const std::vector<std::string> arguments = Entries(ReadAll(proc + "/cmdline"));
  program.terminate();
  program.waitForFinished(10000);

  // The C library rewrites the variable as it reads it (the top pad no longer shows), but the
  // large pages are said once: the program did not start itself again and again.
  int tunables = 0;
  for (const std::string& entry : environment)
    if (entry.rfind("GLIBC_TUNABLES=", 0) == 0) {
      ++tunables;
      size_t said = 0;
      for (size_t at = entry.find("glibc.malloc.hugetlb"); at != std::string::npos;
           at = entry.find("glibc.malloc.hugetlb", at + 1))
        ++said;
      EXPECT_EQ(said, 1u) << entry;
      EXPECT_NE(entry.find("glibc.malloc.hugetlb=1"), std::string::npos) << entry;
    }
  EXPECT_EQ(tunables, 1);
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[1], "--quit-after");
  EXPECT_EQ(arguments[2], "300000");
}

}  // namespace
