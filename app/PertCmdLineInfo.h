// The program's command line: a plan to open, the switches of the desktop framework (register,
// unregister, embedding, automation, print) and the flag "VaRod". A switch starts with "/" or
// "-" and is read without regard to case. Because "/" also starts every absolute path here, a
// word after "/" is a switch only when it is one the program knows; anything else is a file.
// The long options of a terminal program (--help, --quit-after MS) are read as well.
#pragma once

#include <QString>
#include <QStringList>

class CPertCmdLineInfo {
 public:
  enum ShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing
  };

  CPertCmdLineInfo() = default;
  virtual ~CPertCmdLineInfo() = default;

  // Parses the arguments that follow the program's name.
  void ParseCommandLine(const QStringList& arguments);

  // One parameter: `flag` when it was written as a switch (the prefix removed), `last` for the
  // last parameter. Sets the VaRod flag, then hands the parameter to the framework's parser.
  virtual void ParseParam(const QString& param, bool flag, bool last);

  // The pseudo file name that only brings a running instance to the front.
  static bool IsFrontOnlyName(const QString& name) { return name == QStringLiteral("ndxfile:///"); }

  // The framework's part of the command line.
  bool m_bShowSplash = true;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomation = false;
  bool m_bRegisterPerUser = false;
  ShellCommand m_nShellCommand = FileNew;
  QString m_strFileName;
  QString m_strPrinterName;
  QString m_strDriverName;
  QString m_strPortName;

  // 1 when the switch "VaRod" was given.
  int m_nVaRod = 0;

  // The terminal's part: --help, --quit-after MS (-1 when not given), options not known.
  bool m_bHelp = false;
  int m_nQuitAfterMs = -1;
  QStringList m_unknownOptions;

 protected:
  void ParseParamFlag(const QString& flag);
  void ParseParamNotFlag(const QString& param);
  void ParseLast(bool last);

 private:
  // Whether a word written after "/" is a switch rather than the start of a path.
  static bool IsKnownSwitch(const QString& word);

  int m_printToFields = 0;  // printer, driver and port still expected after /pt
};
