// The grid page helper as a process, the way a host's browser starts it: the exit code without a
// process type, a renderer fed frames on its input that answers through the router on its
// output, and a pipe of truncated, oversized and garbage frames that never crashes it or hangs.
#include <gtest/gtest.h>

#include "gridhost/GridRendererApp.h"
#include "platform/cef/FramePipe.h"
#include "platform/cef/RenderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

// environ is passed to posix_spawn so the helper runs with the test's environment.
extern char** environ;

namespace {

using cef_runtime::EncodeFrame;

// Its loader sends json_data through cefQuery, so each grid-data message yields one query frame on
// the helper's output.
const char kQueryPage[] =
    "var cgh = {$load_data: function (s) { cefQuery({request: JSON.stringify(json_data)}); }};";

// A "load" frame carries the script and then the page URL; a "load" frame with only a script is
// rejected as neither a page nor a message.
std::string LoadFrame(const std::string& script) {
  return EncodeFrame({"load", script, "file:///grid/index.html"});
}

std::string GridDataFrame(const std::string& json) {
  // The argument's first character tags its type. The frames in these tests use s for a string, i
  // for an int, b for a bool and n for null.
  return EncodeFrame({"message", "update_grid_data", "s" + json});
}

// A started gridhost with pipes on its input and output; its error lines go to a file.
struct HostedHelper {
  // -1 marks a process not started or a pipe end not open.
  pid_t pid = -1;
  int in = -1;
  int out = -1;
};

HostedHelper StartHelper(const std::vector<std::string>& switches, const std::string& err_path) {
  int to_child[2], from_child[2];
  // O_CLOEXEC keeps the test's pipe ends out of the child. The dup2 actions still give the child
  // the read end as its input and the write end as its output.
  EXPECT_EQ(pipe2(to_child, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(from_child, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  // The helper's error lines go to err_path, which is emptied at each start.
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> args{GRIDHOST_PROGRAM};
  args.insert(args.end(), switches.begin(), switches.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay alive until posix_spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  HostedHelper helper;
  EXPECT_EQ(posix_spawn(&helper.pid, GRIDHOST_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends so that closing helper.in ends the helper's input and the
  // helper's exit ends helper.out.
  close(to_child[0]);
  close(from_child[1]);
  helper.in = to_child[1];
  helper.out = from_child[0];
  return helper;
}

// The exit status, or -1000 after killing a helper that did not end within 20 seconds.
int WaitForExit(pid_t pid) {
  // 2000 checks 10 ms apart make the 20 seconds. A death by signal answers the negated signal, for
  // example -9 for SIGKILL, and -1000 stays apart from both kinds of result.
  for (int i = 0; i < 2000; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1000;
}

// Reads exactly `size` bytes within 20 seconds; fewer when the output ends or time runs out.
std::string ReadBytes(int fd, size_t size) {
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < size) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    // Reading no more than is still missing leaves the next frame in the pipe; each wait for data
    // is bounded at 20 seconds.
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - bytes.size()));
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::string ScratchPath(const char* name) {
  // The process id keeps file names from clashing between test processes that share the temporary
  // directory.
  return testing::TempDir() + "/gridhost_" + std::to_string(getpid()) + "_" + name;
}

TEST(GridhostProcess, WithoutAProcessTypeItEndsAtOnceWithTheRuntimesAnswer) {
  const std::string err = ScratchPath("plain.err");
  HostedHelper helper = StartHelper({}, err);
  // Its input stays open: the helper must not wait for it.
  EXPECT_EQ(WaitForExit(helper.pid), 255);  // the runtime's -1
  close(helper.in);
  close(helper.out);

  helper = StartHelper({"--type=gpu-process"}, err);
  EXPECT_EQ(WaitForExit(helper.pid), 0);
  close(helper.in);
  close(helper.out);
}

TEST(GridhostProcess, ARendererAnswersThePagesQueryOnItsOutputAndEndsWithItsInput) {
  const std::string err = ScratchPath("renderer.err");
  HostedHelper helper = StartHelper({"--type=renderer", "--lang=zh-CN"}, err);
  const std::string data = R"({"rows":[{"name":"基础 \"开挖\"","days":3}]})";
  // The page frame and the data frame go out in one write, while the helper's input stays open.
  ASSERT_TRUE(cef_runtime::WriteAll(helper.in, LoadFrame(kQueryPage) + GridDataFrame(data)));

  // The answer arrives while the helper still runs.
  const std::string head = ReadBytes(helper.out, 4);
  ASSERT_EQ(head.size(), 4u);
  // The 4-byte head is a little-endian length, so bytes 10 00 00 00 read as 16; here it must stay
  // under 4096.
  const uint32_t size = uint8_t(head[0]) | uint8_t(head[1]) << 8 | uint8_t(head[2]) << 16 |
                        uint32_t(uint8_t(head[3])) << 24;
  ASSERT_LT(size, 4096u);
  const std::string body = ReadBytes(helper.out, size);
  std::vector<std::string_view> fields;
  ASSERT_TRUE(cef_runtime::SplitFields(body, fields));
  CefRefPtr<CefProcessMessage> query =
      cef_runtime::DecodeMessage(std::vector<std::string_view>(fields.begin() + 1, fields.end()));
  ASSERT_TRUE(query);
  EXPECT_EQ(fields[0], "message");
  EXPECT_EQ(query->GetName().ToString(), "cefQueryMsg");
  // The request is JSON.stringify of the data string, so its quotes and backslashes are escaped
  // once more.
  EXPECT_EQ(query->GetArgumentList()->GetString(2).ToString(),
            R"("{\"rows\":[{\"name\":\"基础 \\\"开挖\\\"\",\"days\":3}]}")");

  close(helper.in);
  // Closing the input ends the renderer with 0, and the output then reads as ended with no further
  // bytes.
  EXPECT_EQ(WaitForExit(helper.pid), 0);
  EXPECT_EQ(ReadBytes(helper.out, 1), "");
  close(helper.out);
}

std::string ReadBack(int fd) {
  // The size comes from the end offset; pread then reads from offset 0 without relying on the file
  // position.
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  return bytes;
}

// Runs a renderer in process on `input`; answers its exit code and fills `output` and `errors`
// with what it wrote.
int RunOnBytes(const std::string& input, std::string* output = nullptr,
               std::string* errors = nullptr) {
  // memfd files keep each run in memory, and the input is rewound after writing so the renderer
  // reads it from the start.
  const int in = memfd_create("gridhost-in", 0);
  const int out = memfd_create("gridhost-out", 0);
  const int err = memfd_create("gridhost-err", 0);
  cef_runtime::WriteAll(in, input);
  lseek(in, 0, SEEK_SET);
  const int code = cef_runtime::RunRenderer(new GridRendererApp, in, out, err);
  if (output) *output = ReadBack(out);
  if (errors) *errors = ReadBack(err);
  close(in);
  close(out);
  close(err);
  return code;
}

TEST(GridhostPipe, AnOversizedFrameIsSkippedAndTheNextOneRead) {
  const uint32_t stated = cef_runtime::kMaxFrameBytes + 1;
  std::string input = LoadFrame(kQueryPage);
  // The stated length, one over the bound, is written little-endian and followed by that many
  // bytes. The data frame after it must still produce a query that holds [1].
  for (int shift = 0; shift < 32; shift += 8) input.push_back(char((stated >> shift) & 0xFF));
  input.append(stated, 'x');
  input += GridDataFrame("[1]");
  std::string output;
  EXPECT_EQ(RunOnBytes(input, &output), 0);
  EXPECT_NE(output.find("cefQueryMsg"), std::string::npos);
  EXPECT_NE(output.find("\"[1]\""), std::string::npos);
}

TEST(GridhostPipe, MessagesOfEveryArgumentTypeRoundTripThroughFrames) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("cefQueryMsg");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int.
  args->SetInt(0, -2147483647 - 1);
  args->SetBool(1, true);
  args->SetString(2, std::string("a\0b\xff\"", 5));
  args->SetNull(3);
  args->SetString(4, "");
  args->SetBool(5, false);
  const std::string frame = cef_runtime::EncodeMessage(*message);
  std::vector<std::string_view> fields;
  ASSERT_TRUE(cef_runtime::SplitFields(std::string_view(frame).substr(4), fields));
  // There are 8 fields: the kind, the name and the six arguments.
  ASSERT_EQ(fields.size(), 8u);
  EXPECT_EQ(fields[0], "message");
  CefRefPtr<CefProcessMessage> back =
      cef_runtime::DecodeMessage(std::vector<std::string_view>(fields.begin() + 1, fields.end()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetName().ToString(), "cefQueryMsg");
  CefRefPtr<CefListValue> got = back->GetArgumentList();
  ASSERT_EQ(got->GetSize(), 6u);
  EXPECT_EQ(got->GetInt(0), -2147483647 - 1);
  EXPECT_EQ(got->GetType(1), VTYPE_BOOL);
  EXPECT_TRUE(got->GetBool(1));
  EXPECT_EQ(got->GetString(2).ToString(), std::string("a\0b\xff\"", 5));
  EXPECT_EQ(got->GetType(3), VTYPE_NULL);
  EXPECT_EQ(got->GetType(4), VTYPE_STRING);
  EXPECT_FALSE(got->GetBool(5));
  // The frame's first 4 bytes state the length of everything after them.
  EXPECT_EQ(uint8_t(frame[0]) | uint8_t(frame[1]) << 8 | uint8_t(frame[2]) << 16 |
                uint32_t(uint8_t(frame[3])) << 24,
            frame.size() - 4);
}

TEST(GridhostPipe, AMalformedFrameIsReportedAndSkipped) {
  struct Case {
    std::string frame;
    const char* error;
  };
  std::string field_past_end = EncodeFrame({"message", "update_grid_data"});
  // Byte 4, the first after the length prefix, is overwritten with 100, so the body no longer
  // splits into fields.
  field_past_end[4] = 100;
  const std::vector<Case> cases = {
      {field_past_end, "malformed frame"},
      {EncodeFrame(std::vector<std::string_view>(5000, "")), "malformed frame"},
      {EncodeFrame({"navigate", "x"}), "neither a page nor a message"},
      {EncodeFrame({"load", "var a;"}), "neither a page nor a message"},
      {EncodeFrame({"message", "update_grid_data", "i12x"}), "malformed argument"},
      {EncodeFrame({"message", "update_grid_data", "b2"}), "malformed argument"},
      {EncodeFrame({"message", "update_grid_data", ""}), "malformed argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string output, errors;
    // Each bad frame sits between the page and a good data frame. The query holding [2] shows the
    // bad frame was skipped and reading went on, with exit code 0.
    EXPECT_EQ(RunOnBytes(LoadFrame(kQueryPage) + c.frame + GridDataFrame("[2]"), &output, &errors),
              0);
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    EXPECT_NE(output.find("\"[2]\""), std::string::npos);
  }
}

TEST(GridhostPipe, TruncatedOversizedAndGarbageFramesNeverCrashOrHang) {
  const std::string good = LoadFrame(kQueryPage) + GridDataFrame(R"({"a":[1,2,3]})") +
                           EncodeFrame({"message", "cefQueryMsg", "i1", "i1", "b1", "sok"}) +
                           EncodeFrame({"message", "other", "n", "b0", "i-5"});
  // The fixed seed makes the 300 rounds the same on every run.
  std::mt19937 random(20261214);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  int ended_clean = 0;
  for (int round = 0; round < 300; ++round) {
    std::string input = good;
    // round % 5 cycles through the five kinds of damage, 60 rounds each.
    switch (round % 5) {
      case 0:  // cut anywhere
        input.resize(pick(input.size()));
        break;
      case 1:  // bytes changed anywhere, lengths included
        for (int n = 1 + int(pick(8)); n > 0; --n) input[pick(input.size())] = char(pick(256));
        break;
      case 2: {  // a stated length far over the bound, then too few bytes
        const std::string huge = EncodeFrame({"message", "update_grid_data", "s"});
        // The huge stated length is followed by only part of a real frame, so the input ends
        // inside it.
        input += std::string("\xff\xff\xff\x7f", 4) + huge.substr(0, pick(huge.size()));
        break;
      }
      case 3:  // garbage only
        input.assign(pick(200), '\0');
        for (char& c : input) c = char(pick(256));
        break;
      default: {  // a well-sized frame of garbage fields between good ones
        std::string junk(pick(64), '\0');
        for (char& c : junk) c = char(pick(256));
        input = good + EncodeFrame({"message", junk}) + EncodeFrame({junk}) +
                EncodeFrame({"load", junk}) + good;
        break;
      }
    }
    const int code = RunOnBytes(input);
    // Only exit codes 0 and 1 are accepted, and at least one round must end with 0.
    EXPECT_TRUE(code == 0 || code == 1) << "round " << round;
    ended_clean += code == 0;
  }
  EXPECT_GT(ended_clean, 0);
}

TEST(GridhostPipe, TheProgramLivesThroughGarbageOnItsInput) {
  const std::string err = ScratchPath("garbage.err");
  HostedHelper helper = StartHelper({"--type=renderer"}, err);
  std::string input = LoadFrame(kQueryPage) + EncodeFrame({"message", "update_grid_data", "x"});
  // The "x" argument carries no known type tag, which gives a malformed argument. The head then
  // states more bytes than the 7 of "garbage" that follow, so the input ends inside a frame.
  input += std::string("\x10\x00\x00\x00garbage", 11);
  ASSERT_TRUE(cef_runtime::WriteAll(helper.in, input));
  close(helper.in);
  // After those errors the program ends with code 1, not by a signal.
  EXPECT_EQ(WaitForExit(helper.pid), 1);
  close(helper.out);
  FILE* f = std::fopen(err.c_str(), "r");
  ASSERT_TRUE(f);
  char line[256] = {};
  std::string lines;
  while (std::fgets(line, sizeof line, f)) lines += line;
  std::fclose(f);
  EXPECT_NE(lines.find("malformed argument"), std::string::npos) << lines;
  EXPECT_NE(lines.find("ends inside a frame"), std::string::npos) << lines;
}

}  // namespace
