/*
 * Helpers behind the tests' checks of PDFs, files, times, permissions and shell prompts. Each PDF
 * check finds a poppler tool on PATH, reports its absence through `missing` and gives an empty
 * result when the tool times out or exits nonzero. PdfTextProblems chains PdfText, TextProblems
 * and PdfFaces into one report. RunAsOrdinaryUser drops root's permission-bypass capabilities on a
 * fresh thread only. ScriptedPrompt and RecordingStatus hook into ShellServices in their
 * constructors and set the hook back to null in their destructors.
 */
#include "TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace testsupport {

// The test main set HOME to its temporary folder before any test ran, so this reads the variable
// back rather than asking Qt for a home path.
QString TestHome() { return QString::fromLocal8Bit(qgetenv("HOME")); }

QImage RasterisePdfPage(const QString& pdf, int page, int dpi, bool smooth, bool* missing,
                        QString* error) {
  // A missing tool is reported apart from a failing one, so a caller can skip a test instead of
  // failing it.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (missing) *missing = tool.isEmpty();
  if (tool.isEmpty()) return QImage();
  // The folder and its PNG are removed when this function returns, so the image is loaded from the
  // file before that happens.
  QTemporaryDir dir;
  if (!dir.isValid()) return QImage();
  const QString pageText = QString::number(page);
  // Passing the same page as first (-f) and last (-l) makes pdftoppm render just that one page.
  QStringList args{QStringLiteral("-r"), QString::number(dpi),
                   QStringLiteral("-f"), pageText,
                   QStringLiteral("-l"), pageText};
  // Turning off antialiasing for text and vectors leaves every pixel in a drawn colour, so a test
  // can compare exact values.
  if (!smooth)
    args << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector")
         << QStringLiteral("no");
  // With -singlefile the output is named "page.png", with no page-number suffix, which is the name
  // loaded below.
  args << QStringLiteral("-singlefile") << QStringLiteral("-png") << pdf
       << dir.filePath(QStringLiteral("page"));
  QProcess raster;
  raster.start(tool, args);
  // The wait gives up after 120 s; the tool's stderr text is handed back through `error` when the
  // caller asked for it.
  if (!raster.waitForFinished(120000) || raster.exitCode() != 0) {
    if (error) *error = QString::fromLocal8Bit(raster.readAllStandardError());
    return QImage();
  }
  return QImage(dir.filePath(QStringLiteral("page.png")));
}

QString PdfText(const QString& pdf, bool* missing) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (missing) *missing = tool.isEmpty();
  if (tool.isEmpty()) return QString();
  QProcess reader;
  // The output file "-" makes pdftotext write to its standard output, which is read below.
  reader.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                      pdf, QStringLiteral("-")});
  // On failure the result is empty while `missing` stays false, so an empty text alone cannot tell
  // a failure from a PDF without text.
  if (!reader.waitForFinished(120000) || reader.exitCode() != 0) return QString();
  return QString::fromUtf8(reader.readAllStandardOutput());
}

QString PdfFaces(const QString& pdf, bool* missing) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
  if (missing) *missing = tool.isEmpty();
  if (tool.isEmpty()) return QString();
  QProcess lister;
  lister.start(tool, {pdf});
  if (!lister.waitForFinished(60000) || lister.exitCode() != 0) return QString();
  QString faces;
  const QStringList lines = QString::fromUtf8(lister.readAllStandardOutput()).split('\n');
  // pdffonts prints a column header and a dashed rule first, so rows start at index 2. The face is
  // the first space-separated field, and the empty line after the final newline is skipped.
  for (int i = 2; i < lines.size(); ++i) {
    const QString face = lines[i].section(QLatin1Char(' '), 0, 0);
    if (!face.isEmpty()) faces += face + QLatin1Char('\n');
  }
  return faces;
}

QString TextProblems(const QString& text, const QStringList& expected) {
  QString problems;
  for (const QString& t : expected)
    if (!text.contains(t)) problems += QStringLiteral("missing: ") + t + QLatin1Char('\n');
  // The radical blocks U+2E80–U+2FDF lie in the Basic Multilingual Plane, so checking UTF-16 units
  // one at a time catches each of them; U+2F08 is reported as "radical: U+2F08" followed by the
  // character.
  for (const QChar c : text)
    if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
      problems += QStringLiteral("radical: U+") + QString::number(c.unicode(), 16).toUpper() +
                  QLatin1Char(' ') + c + QLatin1Char('\n');
  return problems;
}

QString PdfTextProblems(const QString& pdf, const QStringList& names) {
  bool missing = false;
  const QString text = PdfText(pdf, &missing);
  // Without pdftotext nothing can be judged, so this is the only problem reported.
  if (missing)
    return QStringLiteral("pdftotext (poppler-utils) is needed to read the PDF's text\n");
  QString problems = TextProblems(text, names);
  const QString faces = PdfFaces(pdf, &missing);
  // A missing pdffonts still keeps the text problems already found.
  if (missing) return problems + QStringLiteral("pdffonts (poppler-utils) is needed\n");
  // A face counts as Simplified Chinese when its name contains "CJKsc".
  if (!faces.contains(QStringLiteral("CJKsc")))
    problems += QStringLiteral("no Simplified Chinese face among: ") + faces;
  if (faces.contains(QRegularExpression(QStringLiteral("CJK(jp|kr|tc|hk)"))))
    problems += QStringLiteral("another CJK face among: ") + faces;
  return problems;
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  // An unreadable file and an empty one both give an empty array.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  // The result of mkpath is ignored; if the folder cannot be made, the open below fails and the
  // function returns false.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as failure.
  return f.write(bytes) == bytes.size();
}

qint64 LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  // The date and time are read in the process time zone, which the test main pinned to
  // Asia/Shanghai (UTC+8); LocalSeconds(1970, 1, 1, 8) therefore gives 0.
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toSecsSinceEpoch();
}

bool RunAsOrdinaryUser(const std::function<void()>& task) {
  bool ran = false;
  // The thread captures `ran` and `task` by reference; the join below keeps both alive until the
  // thread ends.
  std::thread worker([&] {
    // Capabilities are held per thread: this one drops the rights that let root read, write
    // and search past a file's permissions and leaves the rest of the test program as it was.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the capability interface uses two 32-bit data words, and pid 0 in the header
    // names the calling thread.
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      // A capability number splits into a word and a bit. CAP_DAC_OVERRIDE (1) is word 0, bit 1.
      data[right / 32].effective &= ~(1u << (right % 32));
      // Clearing the permitted bit as well means the task cannot raise the capability again.
      data[right / 32].permitted &= ~(1u << (right % 32));
    }
    // If either syscall fails, the task never runs and the function returns false.
    if (::syscall(SYS_capset, &header, data) != 0) return;
    ran = true;
    task();
  });
  worker.join();
  return ran;
}

ScriptedPrompt::ScriptedPrompt() { ShellServices::SetPrompt(this); }
ScriptedPrompt::~ScriptedPrompt() { ShellServices::SetPrompt(nullptr); }

// Every call is recorded before it is answered, including calls answered from the script.
int ScriptedPrompt::MessageBox(const QString& text, unsigned type) {
  texts << text;
  types.push_back(type);
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  // The low four bits choose the buttons. Types 3 and 4 are answered Yes (6) and all other types
  // OK (1); for example, 0x24 masks to 4 and gives 6.
  switch (type & 0xF) {
    case 0x3:
    case 0x4:
      return 6;  // win::IDYES
    default:
      return 1;  // win::IDOK
  }
}

QString ScriptedPrompt::AskSaveFileName(const QString& suggested) {
  save_suggestions << suggested;
  // When the script has run out, the answer is an empty name.
  return save_names.isEmpty() ? QString() : save_names.takeFirst();
}

QString ScriptedPrompt::AskFileName(bool, const QString& title, const QString& filter,
                                    const QString&, const QString&) {
  file_dialogs << title + QLatin1Char('|') + filter;
  return file_names.isEmpty() ? QString() : file_names.takeFirst();
}

// Each scripted password is cut to maxLength (with 4, "secret" becomes "secr"), evaluated, and its
// result reported to the check. Refused entries are used up and the loop goes on to the next one.
PasswordAccess ScriptedPrompt::AskPassword(int maxLength, const PasswordCheck& check) {
  ++password_requests;
  while (!passwords.isEmpty()) {
    ++password_entries;
    const PasswordAccess access = check.evaluate(passwords.takeFirst().left(maxLength));
    check.report(access);
    if (access != PasswordAccess::kRefused) return access;
  }
  return PasswordAccess::kRefused;
}

RecordingStatus::RecordingStatus() { ShellServices::SetStatus(this); }
RecordingStatus::~RecordingStatus() { ShellServices::SetStatus(nullptr); }
// Each update is appended in order, and repeated texts for the same pane are kept.
void RecordingStatus::SetStatusPaneText(int pane, const QString& text) {
  panes.emplace_back(pane, text);
}

}  // namespace testsupport
