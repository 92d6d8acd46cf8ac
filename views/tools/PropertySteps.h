// The property steps (dialogs) of the plan's elements. The model opens no dialog and names none:
// a tool that lets the planner edit an element's values asks the steps the program installed,
// which the views or their dialogs implement. Each step answers whether the planner confirmed it
// (the element's values may then have changed); the edit door decides what the change was.
#pragma once

class CAnnotation;

class IPropertySteps {
 public:
  virtual ~IPropertySteps() = default;
  // The step of an annotation (its text, frame and font).
  virtual bool EditAnnotation(CAnnotation& annotation) = 0;
};

// The steps the tools use: the installed ones, else the program's own (no annotation has a
// dialog yet, so its step changes nothing and answers false). Null installs the program's own.
IPropertySteps& PropertySteps();
void SetPropertySteps(IPropertySteps* steps);
