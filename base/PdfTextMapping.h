// The text that a reader copies and finds in the PDFs the program writes.
//
// A PDF says which character each glyph of a text stands for in the font's ToUnicode map, and
// Qt's PDF writer builds that map from the face's own character map, taking the lowest character
// that reaches a glyph. The Chinese faces draw the radicals of the Kangxi and supplement blocks
// (U+2E80-U+2FDF) with the glyphs of the ideographs they look like, so 工 comes out of a printed
// plan as ⼯ (U+2F2F) and "施工准备" cannot be found or copied. The maps are put right after the
// writer is done: each radical there is replaced by the ideograph whose glyph it shares. The
// faces draw the tab and the space with one glyph too, which would read as a tab: it reads as a
// space.
#pragma once

#include <QByteArray>
#include <QString>

namespace pdftext {

// The ideograph whose glyph `radical` shares in the Simplified Chinese faces the program draws
// Chinese text in (Noto Sans, Serif and Sans Mono CJK SC); a Kangxi radical those faces draw on
// its own reads as the ideograph it stands for. 0 for a character that is no such radical.
char16_t IdeographOfRadical(char16_t radical);

// Puts right every ToUnicode map of `pdf` that is written out as plain text (as Qt's writer
// writes them): a glyph that reads as such a radical reads as its ideograph, and one that reads
// as a tab as a space. A map that grows
// gets its length and the cross-reference table the offsets of the objects after it. True when
// something changed.
bool MapRadicalsToIdeographs(QByteArray& pdf);

// The same for the PDF file at `path`, which is written anew (whole, through a temporary file
// renamed over it) only when something changed. False when the file cannot be read or written
// again; the file is then as it was.
bool MapRadicalsInFile(const QString& path);

}  // namespace pdftext
