/*
 * Turns the argument list into the fields of CPertCmdLineInfo. ParseCommandLine walks the
 * arguments once, reads the long "--" options itself and hands every other argument to ParseParam,
 * marked as a switch (prefix removed) or as a plain word, together with whether it is the last
 * one. ParseParam sends switches to ParseParamFlag and words to ParseParamNotFlag; ParseLast
 * settles the shell command and the splash only on the last argument. The /pt printer fields
 * depend on m_printToFields counting down across successive calls.
 */
#include "app/PertCmdLineInfo.h"

namespace {

bool Is(const QString& word, const char* name) {
  return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The framework's switches and the program's own, as they may follow "/" or "-".
constexpr const char* kSwitches[] = {"pt",
                                     "p",
                                     "dde",
                                     "Embedding",
                                     "Automation",
                                     "Register",
                                     "Regserver",
                                     "RegisterPerUser",
                                     "RegserverPerUser",
                                     "Unregister",
                                     "Unregserver",
                                     "UnregisterPerUser",
                                     "UnregserverPerUser",
                                     "VaRod",
                                     "help",
                                     "h",
                                     "?"};

}  // namespace

bool CPertCmdLineInfo::IsKnownSwitch(const QString& word) {
  for (const char* name : kSwitches)
    if (Is(word, name)) return true;
  return false;
}

void CPertCmdLineInfo::ParseCommandLine(const QStringList& arguments) {
  bool optionsEnd = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments.at(i);
    const bool last = i + 1 == arguments.size();
    // Once "--" has been seen, words beginning with "--" are no longer options and fall through as
    // plain parameters.
    if (!optionsEnd && arg.startsWith(QStringLiteral("--"))) {
      if (arg == QStringLiteral("--")) {
        optionsEnd = true;
      } else if (arg == QStringLiteral("--help")) {
        m_bHelp = true;
      } else if (arg == QStringLiteral("--quit-after") && !last) {
        bool ok = false;
        const int ms = arguments.at(++i).toInt(&ok);
        if (ok && ms >= 0)
          m_nQuitAfterMs = ms;
        else
          m_unknownOptions << arg + QLatin1Char(' ') + arguments.at(i);
      } else {
        m_unknownOptions << arg;
      }
      // Long options never reach ParseParam, so when one ends the list the final settling has to
      // run here.
      if (i + 1 == arguments.size()) ParseLast(true);
      continue;
    }
    // A lone "-" or "/" is a plain word. Any other "-x" is a switch, but "/x" is one only when x
    // is known: "/pt" is a switch, while "/home/plan.ndx" stays a file name.
    const bool dash = !optionsEnd && arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
    const bool slash = !optionsEnd && arg.size() > 1 && arg.startsWith(QLatin1Char('/')) &&
                       IsKnownSwitch(arg.mid(1));
    if (dash || slash)
      ParseParam(arg.mid(1), true, last);
    else
      ParseParam(arg, false, last);
  }
  // With no arguments ParseParam is never called, so the defaults are settled here.
  if (arguments.isEmpty()) ParseLast(true);
}

void CPertCmdLineInfo::ParseParam(const QString& param, bool flag, bool last) {
  if (flag && Is(param, "VaRod")) m_nVaRod = 1;
  if (flag)
    ParseParamFlag(param);
  else
    ParseParamNotFlag(param);
  ParseLast(last);
}

void CPertCmdLineInfo::ParseParamFlag(const QString& flag) {
  if (Is(flag, "pt")) {
    m_nShellCommand = FilePrintTo;
    m_printToFields = 3;
  } else if (Is(flag, "p")) {
    m_nShellCommand = FilePrint;
  } else if (Is(flag, "Register") || Is(flag, "Regserver")) {
    m_nShellCommand = AppRegister;
  } else if (Is(flag, "RegisterPerUser") || Is(flag, "RegserverPerUser")) {
    m_nShellCommand = AppRegister;
    m_bRegisterPerUser = true;
  } else if (Is(flag, "Unregister") || Is(flag, "Unregserver")) {
    m_nShellCommand = AppUnregister;
  } else if (Is(flag, "UnregisterPerUser") || Is(flag, "UnregserverPerUser")) {
    m_nShellCommand = AppUnregister;
    m_bRegisterPerUser = true;
  } else if (Is(flag, "dde")) {
    m_nShellCommand = FileDDE;
  } else if (Is(flag, "Embedding")) {
    m_bRunEmbedded = true;
    m_bShowSplash = false;
  } else if (Is(flag, "Automation")) {
    m_bRunAutomation = true;
    m_bShowSplash = false;
  } else if (Is(flag, "help") || Is(flag, "h") || Is(flag, "?")) {
    m_bHelp = true;
  } else if (!Is(flag, "VaRod")) {
    m_unknownOptions << QLatin1Char('-') + flag;
  }
}

void CPertCmdLineInfo::ParseParamNotFlag(const QString& param) {
  // For "-pt plan.ndx P1 D1 LPT1": /pt sets the count to 3, plan.ndx fills the empty file name,
  // then P1, D1 and LPT1 go to fields[0], [1] and [2] as the count falls 3, 2, 1, 0. Later words
  // only fill an empty file name, so here they are dropped.
  if (m_printToFields > 0 && !m_strFileName.isEmpty()) {
    // After /pt the file comes first, then the printer, its driver and its port.
    QString* fields[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
    *fields[3 - m_printToFields] = param;
    --m_printToFields;
    return;
  }
  if (m_strFileName.isEmpty()) m_strFileName = param;
}

void CPertCmdLineInfo::ParseLast(bool last) {
  if (!last) return;
  // A file named without any shell command turns File New into File Open. The splash is shown only
  // when neither embedded nor automation mode was asked for.
  if (m_nShellCommand == FileNew && !m_strFileName.isEmpty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomation;
}
