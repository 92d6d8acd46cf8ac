// The property steps (dialogs) of the plan's elements. The model opens no dialog and names none:
// a tool that lets the planner edit an element's values asks the steps the program installed,
// which the views or their dialogs implement. Each step answers whether the planner confirmed it
// (the element's values may then have changed); the edit door decides what the change was.
#pragma once

class CAnnotation;
class CPertGroup;
class CPertJob;
class CPertJobType;
class CPertWork;

class IPropertySteps {
 public:
  virtual ~IPropertySteps() = default;
  // The step of a work (its name, times, resources); the add tool asks it of a new work before
  // inserting it when the plan asks for the step on adding, and a false answer adds nothing.
  virtual bool EditWork(CPertJob& work) = 0;
  // The step of a group of works.
  virtual bool EditGroup(CPertGroup& group) = 0;
  // The step of a region description (the caption of a region divider); the add tool adds a
  // new one only when it answers true.
  virtual bool EditRegionDescription(CPertJobType& description) = 0;
  // The step of an annotation (its text, frame and font).
  virtual bool EditAnnotation(CAnnotation& annotation) = 0;

  // The step of the element's kind: a work's, a group's or a region description's; an element
  // of any other kind has no step and answers false. The tools set the element's dialog mode
  // (edit or read-only) before they ask.
  bool EditProperties(CPertWork& element);
};

// The steps the tools use: the installed ones, else the program's own. The program's own show
// no dialog and change nothing: a work's and a region description's step answer true (the
// planner takes the values as they stand), a group's and an annotation's answer false. Null
// installs the program's own.
IPropertySteps& PropertySteps();
void SetPropertySteps(IPropertySteps* steps);
