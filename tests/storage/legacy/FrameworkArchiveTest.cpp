// The framework archive against byte vectors worked out by hand from the framework's rules (not
// made by our writer): strings of both widths with their length escapes, both time forms, class
// tags, the count escape, and the bounds on what a file may ask for.
#include "storage/legacy/FrameworkArchive.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

using legacy::ArchiveError;
using legacy::CFrameworkArchive;

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// A serial class of the test: one 32-bit value.
class CArchiveProbe : public CObject {
 public:
  int value = 0;
};
class CArchiveOther : public CObject {};

void ProbeRecord(CObject& o, CFrameworkArchive& ar) {
  ar.I32(static_cast<CArchiveProbe&>(o).value);
}
void OtherRecord(CObject&, CFrameworkArchive&) {}
// A record that starts with its version word 1: with another word it holds nothing.
void WordedRecord(CObject& o, CFrameworkArchive& ar) {
  const bool matches = ar.ReadU16() == 1;
  ar.NoteVersionWord(matches);
  if (matches) ar.I32(static_cast<CArchiveProbe&>(o).value);
}

const legacy::SerialClassTable& ProbeClasses() {
  static const legacy::SerialClassTable table = [] {
    legacy::SerialClassTable t;
    t.Add({"CProbe", &typeid(CArchiveProbe),
           [] { return std::unique_ptr<CObject>(new CArchiveProbe); }, &ProbeRecord,
           sizeof(CArchiveProbe)});
    t.Add({"COther", &typeid(CArchiveOther),
           [] { return std::unique_ptr<CObject>(new CArchiveOther); }, &OtherRecord,
           sizeof(CArchiveOther)});
    t.Add({"CWord", &typeid(CArchiveProbe),
           [] { return std::unique_ptr<CObject>(new CArchiveProbe); }, &WordedRecord,
           sizeof(CArchiveProbe)});
    return t;
  }();
  return table;
}

struct StringCase {
  const char* what;
  QByteArray bytes;
  QString text;
};

ArchiveError::Kind ErrorOf(const QByteArray& bytes, void (*read)(CFrameworkArchive&)) {
  CFrameworkArchive ar(QByteArrayView(bytes), &ProbeClasses());
  try {
    read(ar);
  } catch (const ArchiveError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no error";
  return ArchiveError::kGeneric;
}

}  // namespace

TEST(FrameworkArchive, ReadsStringsInEveryLengthForm) {
  const QByteArray x256(256, 'x');
  QByteArray wide300;
  for (int i = 0; i < 300; ++i) wide300.append("\x2D\x4E", 2);  // U+4E2D 中
  const StringCase cases[] = {
      {"8-bit", Bytes({3, 'a', 'b', 'c'}), QStringLiteral("abc")},
      {"8-bit GBK", Bytes({4, 0xD6, 0xD0, 0xCE, 0xC4}), QStringLiteral("中文")},
      {"empty", Bytes({0}), QString()},
      {"16-bit length", Bytes({0xFF, 0x00, 0x01}) + x256, QString(256, 'x')},
      {"32-bit length", Bytes({0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'}),
       QStringLiteral("abc")},
      {"UTF-16", Bytes({0xFF, 0xFE, 0xFF, 2, 'a', 0, 0x2D, 0x4E}), QStringLiteral("a中")},
      {"UTF-16 16-bit length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}) + wide300,
       QString(300, QChar(0x4E2D))},
      {"UTF-16 32-bit length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'z', 0}),
       QStringLiteral("z")},
  };
  for (const StringCase& c : cases) {
    CFrameworkArchive ar(QByteArrayView(c.bytes), nullptr);
    EXPECT_EQ(ar.ReadString(), c.text) << c.what;
    EXPECT_EQ(ar.BytesLeft(), 0) << c.what;
  }
}

TEST(FrameworkArchive, WritesUtf16StringsWithTheMarker) {
  QByteArray out;
  CFrameworkArchive ar(&out, nullptr);
  ar.WriteString(QStringLiteral("a中"));
  EXPECT_EQ(out, Bytes({0xFF, 0xFE, 0xFF, 2, 'a', 0, 0x2D, 0x4E}));
}

TEST(FrameworkArchive, ReadsBothTimeForms) {
  const QByteArray marked = Bytes({0x0A, 0, 0, 0x80, 0x00, 0xE1, 0xF5, 0x05, 0, 0, 0, 0});
  CFrameworkArchive a(QByteArrayView(marked), nullptr);
  EXPECT_EQ(a.ReadTime(), 100000000);
  const QByteArray plain = Bytes({0xFF, 0xFF, 0xFF, 0xFF});
  CFrameworkArchive b(QByteArrayView(plain), nullptr);
  EXPECT_EQ(b.ReadTime(), -1);
}

TEST(FrameworkArchive, ReadsNewClassClassReferenceAndBigTags) {
  // Two objects under a count of 0xFFFF escaped to 32 bits: the first names its class (index 1,
  // the object 2), the second refers to class 1; a third uses the big tag for the same class.
  const QByteArray bytes =
      Bytes({0xFF, 0xFF, 3, 0, 0, 0,                                   // count 3
             0xFF, 0xFF, 0, 0, 6, 0,    'C', 'P', 'r', 'o', 'b', 'e',  // new class, schema 0
             7,    0,    0, 0,                                         // value 7
             0x01, 0x80, 8, 0, 0, 0,                                   // class 1, value 8
             0xFF, 0x7F, 1, 0, 0, 0x80, 9,   0,   0,   0});            // big tag, value 9
  CFrameworkArchive ar(QByteArrayView(bytes), &ProbeClasses());
  OwnerList<CArchiveProbe> list;
  ar.ReadArray(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->value, 7);
  EXPECT_EQ(list[1]->value, 8);
  EXPECT_EQ(list[2]->value, 9);
  EXPECT_EQ(ar.BytesLeft(), 0);
}

TEST(FrameworkArchive, RefusesBackReferencesWrongClassesAndCountsPastTheEnd) {
  // A back-reference to object 2 (already owned by the list).
  const QByteArray backRef =
      Bytes({2, 0, 0xFF, 0xFF, 0, 0, 6, 0, 'C', 'P', 'r', 'o', 'b', 'e', 1, 0, 0, 0, 0x02, 0x00});
  EXPECT_EQ(ErrorOf(backRef,
                    [](CFrameworkArchive& ar) {
                      OwnerList<CArchiveProbe> l;
                      ar.ReadArray(l);
                    }),
            ArchiveError::kBadClass);
  // An object of another class in the list.
  const QByteArray other = Bytes({1, 0, 0xFF, 0xFF, 0, 0, 6, 0, 'C', 'O', 't', 'h', 'e', 'r'});
  EXPECT_EQ(ErrorOf(other,
                    [](CFrameworkArchive& ar) {
                      OwnerList<CArchiveProbe> l;
                      ar.ReadArray(l);
                    }),
            ArchiveError::kBadClass);
  // A count of a thousand million objects in a file of a few bytes: refused before anything is
  // made.
  const QByteArray huge = Bytes({0xFF, 0xFF, 0x00, 0xCA, 0x9A, 0x3B, 0, 0});
  EXPECT_EQ(ErrorOf(huge,
                    [](CFrameworkArchive& ar) {
                      OwnerList<CArchiveProbe> l;
                      ar.ReadArray(l);
                    }),
            ArchiveError::kBadCount);
  // A string of 4,000 million bytes.
  const QByteArray longText = Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xEE, 'a'});
  EXPECT_EQ(ErrorOf(longText, [](CFrameworkArchive& ar) { ar.ReadString(); }),
            ArchiveError::kBadCount);
  // A value cut off by the end.
  EXPECT_EQ(ErrorOf(Bytes({1, 2, 3}), [](CFrameworkArchive& ar) { ar.ReadU32(); }),
            ArchiveError::kEndOfFile);
  // An unknown class name, and a schema other than 0.
  EXPECT_EQ(ErrorOf(Bytes({0xFF, 0xFF, 0, 0, 2, 0, 'C', 'X'}),
                    [](CFrameworkArchive& ar) { ar.ReadObject(); }),
            ArchiveError::kBadClass);
  EXPECT_EQ(ErrorOf(Bytes({0xFF, 0xFF, 1, 0, 6, 0, 'C', 'P', 'r', 'o', 'b', 'e'}),
                    [](CFrameworkArchive& ar) { ar.ReadObject(); }),
            ArchiveError::kBadSchema);
}

// A list of `n` probes (the class named by the first, referred to by the others), values 1..n.
QByteArray ProbeList(int n) {
  QByteArray b = Bytes({0xFF, 0xFF});
  for (int shift = 0; shift < 32; shift += 8) b.append(static_cast<char>((n >> shift) & 0xFF));
  b += Bytes({0xFF, 0xFF, 0, 0, 6, 0, 'C', 'P', 'r', 'o', 'b', 'e', 1, 0, 0, 0});
  for (int i = 2; i <= n; ++i) b += Bytes({0x01, 0x80, i & 0xFF, (i >> 8) & 0xFF, 0, 0});
  return b;
}

// What the objects and texts made from a file take is counted as they are made; a file whose
// records would take more than the budget is refused part way, whatever its counts say, and
// the same file reads whole under a budget it fits.
TEST(FrameworkArchive, ObjectsAndTextsPastTheMemoryBudgetAreRefused) {
  const QByteArray list = ProbeList(1000);
  const auto readList = [&list](std::int64_t budget, std::size_t& kept) {
    CFrameworkArchive ar(QByteArrayView(list), &ProbeClasses());
    if (budget > 0) ar.SetMemoryBudget(budget);
    OwnerList<CArchiveProbe> l;
    try {
      ar.ReadArray(l);
    } catch (const ArchiveError& e) {
      kept = l.size();
      return e.kind();
    }
    kept = l.size();
    EXPECT_GE(ar.MemoryCharged(), static_cast<std::int64_t>(1000 * sizeof(CArchiveProbe)));
    return ArchiveError::kGeneric;  // read whole
  };
  std::size_t kept = 0;
  // A file's own budget holds every list a small file can hold.
  EXPECT_EQ(readList(0, kept), ArchiveError::kGeneric);
  EXPECT_EQ(kept, 1000u);
  // A thousand objects of this class do not fit in the size of a hundred.
  EXPECT_EQ(readList(100 * static_cast<std::int64_t>(sizeof(CArchiveProbe)), kept),
            ArchiveError::kBadCount);
  EXPECT_LT(kept, 100u);

  // Entries without their record are dropped as they are read and count nothing.
  QByteArray words = Bytes({0xE8, 0x03, 0xFF, 0xFF, 0, 0, 5, 0, 'C', 'W', 'o', 'r', 'd', 2, 0});
  for (int i = 1; i < 1000; ++i) words += Bytes({0x01, 0x80, 2, 0});
  CFrameworkArchive dropping(QByteArrayView(words), &ProbeClasses());
  dropping.SetMemoryBudget(100 * static_cast<std::int64_t>(sizeof(CArchiveProbe)));
  OwnerList<CArchiveProbe> none;
  dropping.ReadArray(none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(dropping.BytesLeft(), 0);

  // Texts: each new text counts its characters; an empty one and one read again (shared) count
  // nothing more.
  const QByteArray texts = Bytes({3, 'a', 'b', 'c', 0, 3, 'a', 'b', 'c', 3, 'x', 'y', 'z'});
  CFrameworkArchive ar(QByteArrayView(texts), &ProbeClasses());
  ar.ReadString();
  const std::int64_t one = ar.MemoryCharged();
  EXPECT_GE(one, 6);
  ar.ReadString();
  ar.ReadString();
  EXPECT_EQ(ar.MemoryCharged(), one);
  ar.SetMemoryBudget(one + 1);
  EXPECT_THROW(ar.ReadString(), ArchiveError);
  EXPECT_EQ(ar.MemoryBudget(), one + 1);
}

TEST(FrameworkArchive, WritesTagsTheReaderTakesBack) {
  OwnerList<CArchiveProbe> list;
  for (int i = 0; i < 3; ++i) list.emplace_back()->value = 40 + i;
  QByteArray out;
  CFrameworkArchive w(&out, &ProbeClasses());
  w.WriteArray(list);
  EXPECT_EQ(out.left(14), Bytes({3, 0, 0xFF, 0xFF, 0, 0, 6, 0, 'C', 'P', 'r', 'o', 'b', 'e'}));
  EXPECT_EQ(out.mid(18, 2), Bytes({0x01, 0x80}));
  CFrameworkArchive r(QByteArrayView(out), &ProbeClasses());
  OwnerList<CArchiveProbe> back;
  r.ReadArray(back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[2]->value, 42);
}
