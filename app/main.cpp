// Nodrix: a small start-up that opens one new, empty plan in a main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "storage/7zDocArchive.h"
#include "views/dialogs/WidgetPrompt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("KorvaneTech"));
  QApplication::setApplicationName(QString::fromUtf8("Korvane·Lumeth网络计划2018"));
  QApplication::setApplicationDisplayName(QStringLiteral("Nodrix"));

  CPertDoc doc;
  if (!doc.OnNewDocument()) return 1;
  doc.SetTitle(CDocument::DefaultTitle());

  QMainWindow window;
  auto applyTitle = [&window](const QString& title) {
    window.setWindowTitle(title + QStringLiteral(" - Nodrix"));
  };
  applyTitle(doc.GetTitle());
  QObject::connect(&doc, &CDocument::titleChanged, &window, applyTitle);
  window.setCentralWidget(new QLabel(QString(), &window));
  // The model's message boxes and questions open as windows over the main window.
  CWidgetPrompt prompt(&window);
  ShellServices::SetPrompt(&prompt);
  window.resize(1024, 720);
  window.show();

  // --quit-after <ms> closes the window by itself (used by the start-up check).
  const QStringList args = QApplication::arguments();
  const qsizetype q = args.indexOf(QStringLiteral("--quit-after"));
  if (q >= 0 && q + 1 < args.size())
    QTimer::singleShot(args.at(q + 1).toInt(), &window, &QMainWindow::close);

  const int rc = QApplication::exec();
  ShellServices::SetPrompt(nullptr);
  C7zDocArchive::ReleaseForThread();  // the GUI thread's 7-Zip library instance
  return rc;
}
