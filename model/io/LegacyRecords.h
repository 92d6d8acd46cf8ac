// The records of the plan's classes in the legacy archive (.pet), in both directions: the
// elements, the resource and cost lines, the calendar with its day records, and the settings
// records a legacy document carries (display settings with their colour sets, the filter, the
// time scale, the project information that heads the file). Each reader follows the layout
// version of the archive's read context; a record whose version word is not its class's reads
// nothing more and leaves the object as it was.
#pragma once

#include "storage/legacy/FrameworkArchive.h"

class CPlanContext;
class CPertCell;
class CPertWork;
class CPertJob;
class CPertGroup;
class CPertJobType;
class CPertDot;
class CPertScript;
class CBarType;
class CPlanChange;
class CPertRefresh;
class CPertUndo;
class CPertSource;
class CPertCount;
class CSourceCount;
class CDefineSource;
class CSrcKind;
class CSrcGraph;
class CPertChart;
class CPertContact;
class CPertDate;
class CPertCalendar;
class CDateInfo;
class CPertProp;
class CPertColorSet;
class CPertFilter;
class CTimeRuler;
class CPertProjectInfo;
class CStdDatabase;
class CTreeItem;
class QString;

namespace legacy {

// The plan the records of an archive belong to: the archive's `user` pointer while a document
// reads or writes. Works and nodes take their document from it and the settings record that
// scales their times.
struct RecordContext {
  CPlanContext* plan = nullptr;
};
CPlanContext* PlanOf(const CFrameworkArchive& ar);

// The serial classes of the model by their stored names.
const SerialClassTable& ModelClasses();

void Serialize(CPertCell& cell, CFrameworkArchive& ar);
void Serialize(CPertWork& work, CFrameworkArchive& ar);
void Serialize(CPertJob& job, CFrameworkArchive& ar);
void Serialize(CPertGroup& group, CFrameworkArchive& ar);
void Serialize(CPertJobType& type, CFrameworkArchive& ar);
void Serialize(CPertDot& node, CFrameworkArchive& ar);
void Serialize(CPertScript& script, CFrameworkArchive& ar);
void Serialize(CBarType& bar, CFrameworkArchive& ar);
void Serialize(CPlanChange& change, CFrameworkArchive& ar);
void Serialize(CPertRefresh& refresh, CFrameworkArchive& ar);
void Serialize(CPertUndo& undo, CFrameworkArchive& ar);
void Serialize(CPertSource& source, CFrameworkArchive& ar);
void Serialize(CPertCount& count, CFrameworkArchive& ar);
void Serialize(CSourceCount& counter, CFrameworkArchive& ar);
void Serialize(CDefineSource& source, CFrameworkArchive& ar);
void Serialize(CSrcKind& kind, CFrameworkArchive& ar);
void Serialize(CSrcGraph& graph, CFrameworkArchive& ar);
void Serialize(CPertChart& chart, CFrameworkArchive& ar);
void Serialize(CPertContact& contact, CFrameworkArchive& ar);
void Serialize(CPertDate& date, CFrameworkArchive& ar);
void Serialize(CPertCalendar& calendar, CFrameworkArchive& ar);
void Serialize(CDateInfo& info, CFrameworkArchive& ar);
void Serialize(CPertProp& prop, CFrameworkArchive& ar);
void Serialize(CPertColorSet& colors, CFrameworkArchive& ar);
void Serialize(CPertFilter& filter, CFrameworkArchive& ar);
void Serialize(CTimeRuler& ruler, CFrameworkArchive& ar);
// The header: sets the archive's versions from the file when reading.
void Serialize(CPertProjectInfo& info, CFrameworkArchive& ar);
// The folders record of the settings file: version word 6181 and the six folders of the
// display settings. Read only in the layouts that carry version words, and applied only when
// all six folders were read; another version word changes nothing.
void SerializeFolders(CPertProp& prop, CFrameworkArchive& ar);
// The body of a standard quota database: its version word and 12-byte tag (another word or
// tag ends the body without an error), the entries (resource records only: any other class
// is a format error), its name, levels, remark and tree items.
void Serialize(CStdDatabase& database, CFrameworkArchive& ar);
// A tree item: another version word leaves it empty; another 16-byte tag is a format error.
void Serialize(CTreeItem& item, CFrameworkArchive& ar);

// The marked string: marker 0x5821, the payload length in bytes (32 bits) and UTF-16LE text up
// to the first NUL. A marker that differs leaves the text as it was and reads nothing more.
void SerializeMarked(QString& text, CFrameworkArchive& ar);

}  // namespace legacy
