// The time-scale settings of a document together with the ruler drawing.
#pragma once

class CPertDoc;

class CTimeRuler {
 public:
  explicit CTimeRuler(CPertDoc* document) : doc(document) {}
  CPertDoc* doc = nullptr;
};
