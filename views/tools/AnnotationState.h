// The annotation state: places a new text annotation by a band or a double click, selects
// annotations by a band or a click, and hands control back to the tool that was current before
// the insert-text command. The band and the annotation drags are modes of the view that the
// mouse messages advance; nothing loops on its own. The other tools call its handlers when a
// press, a double click or a right press lands on an annotation.
#pragma once

#include <QString>
#include <QStringList>

#include "base/WinTypes.h"
#include "views/tools/EditTool.h"

class CPertDoc;

class CAnnotationState : public CPertEdit {
 public:
  // The largest picture file a planner may place, in bytes (30 MB).
  static constexpr qint64 kMaxPictureBytes = 31'457'280;
  // The size of a text annotation placed by a double click, diagram units.
  static constexpr int kTextWidth = 320;
  static constexpr int kTextHeight = 250;

  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
  void OnRButtonDown(IToolHost& view, const ToolInput& in) override;

  // The current tool goes back to the saved one, only while the annotation state is current.
  static void HandBack(IToolHost& view);
};

// The annotation state's press, double click and right press, which other tools share for the
// annotations: the press moves or sizes the selected annotations or starts a band; the double
// click edits the annotation under the point (or places a note); the right press hands control
// back and edits the annotation under the point.
void AnnotationPress(IToolHost& view, const ToolInput& in);
void AnnotationDoubleClick(IToolHost& view, const ToolInput& in);
void AnnotationRightPress(IToolHost& view, const ToolInput& in);

// The insert-text command: the annotation state becomes current, creating on.
void OnInsertTextAnnotation(IToolHost& view);
// The insert-picture command: the chooser, then one annotation per file.
void OnInsertPictureAnnotation(IToolHost& view);
// The folder the picture chooser opens in: the built-in pictures ("内置图片") beside the program;
// where that folder is missing, the folder of the plan's file, else the user's pictures folder,
// else the home folder: never a folder that does not exist.
QString PictureDialogFolder(const QString& programFolder, const QString& planPath);
// A text annotation at the rectangle (diagram coordinates without the origin), one undo step.
void AddTextAnnotation(IToolHost& view, const RECT& rect);
// One picture annotation per file, each its own undo step, in order. A file that cannot be
// opened, is larger than 30 MB or cannot be read as a picture is reported and skipped; the rest
// go on. Answers the number added.
int InsertPictureFiles(IToolHost& view, const QStringList& paths);
