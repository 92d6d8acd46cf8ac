// The bar network showing only its resource curves is drawn as a time-scaled network: a pass of
// it (the window's paint, the overview's) switches the form, with a relayout, for the life of
// the object, and puts the stored form back after, so that the file keeps the form the planner
// chose.
#pragma once

class CPertDoc;

class FormForPass {
 public:
  explicit FormForPass(CPertDoc& doc);
  ~FormForPass();
  FormForPass(const FormForPass&) = delete;
  FormForPass& operator=(const FormForPass&) = delete;

 private:
  CPertDoc& doc_;
  int saved_;
};
