// The clipboard document: works copied in the network view travel through one plan document of
// their own that belongs to no window, mirrored in a clipboard file in the per-user data folder
// ("Clipbd.ndx", or "Liushui.tmp" while the flow-section tool is current). A copy fills it and
// writes it; a paste reads it back. The same load and save also read and write a subnetwork
// file the planner chooses in a file dialog.
#pragma once

#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class CPertDoc;
class CPertWork;

namespace clipboard {

// Where the load and the save go: the clipboard file, or a subnetwork file chosen in a dialog.
enum class Mode : int { kClipboardFile = 0, kSubnetworkFile = 1 };

// Runs the last steps of a copy (the clipboard document read, prepared and written to its file)
// away from the window's thread and answers their outcome once they are over. The program sets
// one, so that a copy of a large plan is not held up by them; without one (tests, tools) they
// are over before the copy answers.
using Launch = std::function<std::future<bool>(std::function<bool()>)>;

// The process-wide clipboard: the document (none before the first copy), the mode, and whether
// a copy has succeeded since the program started (paste is offered only then). While the last
// steps of a copy still run (`writing`), the document is theirs alone: whoever reads or replaces
// the document or the file waits for them (Settle).
struct State {
  State() = default;
  State(State&&) = default;
  // A clipboard put in place of this one waits for the last steps of its copy first.
  State& operator=(State&& other);

  std::unique_ptr<CPertDoc> document;
  Mode mode = Mode::kSubnetworkFile;
  bool has_content = false;
  Launch launch;
  std::future<bool> writing;
};
State& Current();

// Waits for the last steps of a copy still running. When they failed the clipboard holds nothing
// and offers nothing to paste. False then.
bool Settle();

// Whether a paste is offered: a copy has succeeded, or its last steps still run. Never waits;
// steps that have ended are taken in first.
bool Offered();

// The clipboard file in the per-user data folder; empty when that folder cannot be had.
QString FilePath(bool flowSectionTool);

// A new clipboard document that carries the project texts of `source`.
std::unique_ptr<CPertDoc> NewDocumentLike(const CPertDoc& source);

// Copies of the works (and the group of a work that is its group's last member) of `source`,
// renumbered into a plan of their own: what CopyWorks takes through their text and prepares. A
// selected group brings its works. No work when none of `selected` belongs to `source`.
std::unique_ptr<CPertDoc> MakeCopies(const CPertDoc& source,
                                     const std::vector<CPertWork*>& selected);

// Copies the works of `source` (MakeCopies) into a new clipboard document, so that the
// clipboard owns copies without progress: read back from their text as the clipboard file
// carries it, prepared, and written to the clipboard file once. With a Launch only the copies and
// their text are made on this thread; the reading, the preparation and the write run through it.
// False when nothing is copied or a step fails; the clipboard then holds nothing and offers
// nothing to paste, not even what an earlier copy left (a step run through the Launch tells its
// failure to Settle).
bool CopyWorks(CPertDoc& source, const std::vector<CPertWork*>& selected, bool flowSectionTool);

// Whether `doc` holds a work to paste: a clipboard without works is never pasted.
bool HoldsWorks(const CPertDoc& doc);

// Deletes the clipboard document (when the main window closes), after its write.
void Reset();

}  // namespace clipboard
