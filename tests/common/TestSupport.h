// Helpers shared by every test program.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "base/ShellServices.h"

namespace testsupport {

// The temporary folder that stands in for the user's home during a test run.
QString TestHome();

// Reads a whole file as bytes (empty when it cannot be read).
QByteArray ReadFileBytes(const QString& path);

// Writes bytes to a file, creating its folder; false when that fails.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// Local time in seconds since 1970 of a date and time in the pinned time zone.
qint64 LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The PDF's page `page` as pixels at `dpi`, rasterised by pdftoppm (without smoothing when
// `smooth` is false). A null image when the tool is missing (`missing` set) or fails (`error`
// holds its message).
QImage RasterisePdfPage(const QString& pdf, int page, int dpi, bool smooth, bool* missing,
                        QString* error);

// The text pdftotext reads from the whole PDF, each page's text in its place on the page
// (-layout); empty, with `missing` set, when the tool is missing, and empty when it fails.
QString PdfText(const QString& pdf, bool* missing);

// The names of the faces the PDF embeds, as pdffonts lists them (the first column), one a line;
// empty, with `missing` set, when the tool is missing.
QString PdfFaces(const QString& pdf, bool* missing);

// What a PDF's text lacks of the texts it should show, and the characters of the radical blocks
// (U+2E80-U+2FDF) it holds, which stand in it for ideographs; one line each, empty for none.
QString TextProblems(const QString& text, const QStringList& expected);

// What a PDF the program wrote does wrong in its text: the names it lacks, the radicals standing
// for ideographs (TextProblems), and any CJK face embedded but the Simplified Chinese ones; also
// when the poppler tools are missing. One line each, empty for none.
QString PdfTextProblems(const QString& pdf, const QStringList& names);

// Runs `task` on a thread of its own that may read and write a file only as its permissions
// allow, as an ordinary user's program may, also when the tests run as root; waits for it.
// False when the thread could not give up the rights to pass over permissions.
bool RunAsOrdinaryUser(const std::function<void()>& task);

// A prompt that records every message box and answers from a script (the default button when
// the script is empty). It installs itself for its lifetime.
class ScriptedPrompt : public IUserPrompt {
 public:
  ScriptedPrompt();
  ~ScriptedPrompt() override;
  int MessageBox(const QString& text, unsigned type) override;
  QString AskSaveFileName(const QString& suggested) override;
  // Answers from file_names (cancel when none is left), noting each dialog's title and filter.
  QString AskFileName(bool open, const QString& title, const QString& filter,
                      const QString& defaultExtension, const QString& initialName) override;
  bool IsMainWindowVisible() const override { return main_window_visible; }
  // Types the scripted passwords in order, each cut to maxLength characters, until one is not
  // refused; none left means cancel.
  PasswordAccess AskPassword(int maxLength, const PasswordCheck& check) override;

  QStringList texts;             // every message shown, in order
  std::vector<unsigned> types;   // their button and icon flags
  std::deque<int> answers;       // answers to give, in order
  QStringList save_names;        // names to answer AskSaveFileName with
  QStringList save_suggestions;  // the name each save dialog started at
  QStringList file_names;        // names to answer AskFileName with
  QStringList file_dialogs;      // "title|filter" of every file dialog asked
  QStringList passwords;         // passwords to type, in order; none left means cancel
  int password_requests = 0;     // password dialogs run
  int password_entries = 0;      // entries typed into them
  bool main_window_visible = true;
};

// Status text recorder, installed for its lifetime.
class RecordingStatus : public IStatusText {
 public:
  RecordingStatus();
  ~RecordingStatus() override;
  void SetStatusPaneText(int pane, const QString& text) override;
  std::vector<std::pair<int, QString>> panes;
};

}  // namespace testsupport
