/*
 * Tests CPertCmdLineInfo::ParseCommandLine. A table of argument lists checks the resulting shell
 * command, file name, VaRod count and the embedded, automation and splash flags, and requires that
 * no option is left unknown. A second test covers --help, --quit-after and how unrecognised
 * options are kept.
 */
#include "app/PertCmdLineInfo.h"

#include <gtest/gtest.h>

namespace {

using Cmd = CPertCmdLineInfo;

struct ParseCase {
  const char* name;
  QStringList args;
  Cmd::ShellCommand command;
  const char* file;
  // Compared with m_nVaRod. A VaRod switch gives 1, otherwise 0.
  int varod;
  bool embedded;
  bool automation;
  // Splash is false only for the embedding and automation switches.
  bool splash;
};

class CmdLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CmdLineParse, SetsTheShellCommandFileAndFlags) {
  const ParseCase& c = GetParam();
  Cmd info;
  info.ParseCommandLine(c.args);
  EXPECT_EQ(info.m_nShellCommand, c.command);
  EXPECT_EQ(info.m_strFileName, QString::fromUtf8(c.file));
  EXPECT_EQ(info.m_nVaRod, c.varod);
  EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
  EXPECT_EQ(info.m_bRunAutomation, c.automation);
  EXPECT_EQ(info.m_bShowSplash, c.splash);
  EXPECT_TRUE(info.m_unknownOptions.isEmpty()) << info.m_unknownOptions.join(' ').toStdString();
}

// Switches are accepted with "/" or "-" in any letter case. A bare "VaRod", an absolute path and
// "/Embedding/plan.ndx" are all file names. Only the first file counts, "--" turns even "-VaRod"
// into a file, and "--quit-after 300" consumes its value, so 300 is not taken as a file.
INSTANTIATE_TEST_SUITE_P(
    App, CmdLineParse,
    ::testing::Values(
        ParseCase{"Nothing", {}, Cmd::FileNew, "", 0, false, false, true},
        ParseCase{"SlashVaRod", {"/VaRod"}, Cmd::FileNew, "", 1, false, false, true},
        ParseCase{"DashLowerVaRod", {"-varod"}, Cmd::FileNew, "", 1, false, false, true},
        ParseCase{"UpperVaRodAndFile",
                  {"/VAROD", "plan.ndx"},
                  Cmd::FileOpen,
                  "plan.ndx",
                  1,
                  false,
                  false,
                  true},
        ParseCase{"BareVaRodIsAFile", {"VaRod"}, Cmd::FileOpen, "VaRod", 0, false, false, true},
        ParseCase{"Embedding", {"/Embedding"}, Cmd::FileNew, "", 0, true, false, false},
        ParseCase{"Automation", {"-Automation"}, Cmd::FileNew, "", 0, false, true, false},
        ParseCase{"Register", {"/Register"}, Cmd::AppRegister, "", 0, false, false, true},
        ParseCase{"Regserver", {"-regserver"}, Cmd::AppRegister, "", 0, false, false, true},
        ParseCase{"Unregister", {"/Unregister"}, Cmd::AppUnregister, "", 0, false, false, true},
        ParseCase{
            "FrontOnlyName", {"ndxfile:///"}, Cmd::FileOpen, "ndxfile:///", 0, false, false, true},
        ParseCase{"AbsolutePathIsAFile",
                  {"/home/ann/plan.ndx"},
                  Cmd::FileOpen,
                  "/home/ann/plan.ndx",
                  0,
                  false,
                  false,
                  true},
        ParseCase{"PathNamedLikeASwitch",
                  {"/Embedding/plan.ndx"},
                  Cmd::FileOpen,
                  "/Embedding/plan.ndx",
                  0,
                  false,
                  false,
                  true},
        ParseCase{
            "FirstFileCounts", {"a.ndx", "b.ndx"}, Cmd::FileOpen, "a.ndx", 0, false, false, true},
        ParseCase{
            "AfterDoubleDash", {"--", "-VaRod"}, Cmd::FileOpen, "-VaRod", 0, false, false, true},
        ParseCase{
            "QuitAfterIsNoFile", {"--quit-after", "300"}, Cmd::FileNew, "", 0, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppCmdLine, ReadsTheTerminalOptions) {
  Cmd help;
  help.ParseCommandLine({"--help"});
  EXPECT_TRUE(help.m_bHelp);

  Cmd quit;
  quit.ParseCommandLine({"plan.ndx", "--quit-after", "250"});
  EXPECT_EQ(quit.m_nQuitAfterMs, 250);
  EXPECT_EQ(quit.m_nShellCommand, Cmd::FileOpen);

  Cmd unknown;
  // A value that is not a number leaves m_nQuitAfterMs at -1 and is kept as the single unknown
  // entry "--quit-after soon". Unknown options keep their order of appearance.
  unknown.ParseCommandLine({"--colour", "-Bogus", "--quit-after", "soon"});
  EXPECT_EQ(unknown.m_unknownOptions, QStringList({"--colour", "-Bogus", "--quit-after soon"}));
  EXPECT_EQ(unknown.m_nQuitAfterMs, -1);
}

}  // namespace
