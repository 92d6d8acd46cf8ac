// A text read on one thread while another writes it: the reader gets exactly the bytes written,
// also when they move as they grow, and learns when the text was given up.
#include <gtest/gtest.h>

#include <QByteArray>

#include <random>
#include <thread>

#include "base/JsonWriter.h"
#include "base/TextPipe.h"

namespace {

// Reads the pipe to its end in pieces of `piece` bytes; false when the text was given up.
bool ReadAll(TextPipe& pipe, std::size_t piece, QByteArray& read) {
  std::vector<char> buffer(piece);
  for (;;) {
    const std::int64_t count =
        pipe.Read(static_cast<std::size_t>(read.size()), buffer.data(), buffer.size());
    if (count < 0) return false;
    if (count == 0) return true;
    read.append(buffer.data(), static_cast<qsizetype>(count));
  }
}

TEST(TextPipe, ReaderGetsTheBytesAsTheyAreWrittenAndMoved) {
  for (const std::size_t piece : {1u, 7u, 4096u, 1u << 21}) {
    SCOPED_TRACE(piece);
    TextPipe pipe;
    QByteArray read;
    bool complete = false;
    std::thread reader([&] { complete = ReadAll(pipe, piece, read); });

    // The writer grows its bytes (they move) and publishes in steps of every size.
    std::mt19937 rng(static_cast<unsigned>(piece));
    QByteArray text;
    text.reserve(16);
    while (text.size() < 300000) {
      const int step = std::uniform_int_distribution<int>(1, 5000)(rng);
      pipe.MoveBytes([&] {
        for (int i = 0; i < step; ++i) text.append(static_cast<char>('a' + (text.size() % 26)));
        return text.constData();
      });
      pipe.Publish(text.constData(), static_cast<std::size_t>(text.size()));
    }
    pipe.Finish(text);
    reader.join();
    EXPECT_TRUE(complete);
    EXPECT_FALSE(pipe.GivenUp());
    EXPECT_EQ(read, text);
  }
}

TEST(TextPipe, TextThatIsNotWhatWasPublishedIsGivenUp) {
  const QByteArray text = "{\"a\":1}";
  const QByteArray copy(text.constData(), text.size());  // the same bytes elsewhere
  const struct {
    const char* name;
    QByteArray answered;
    std::size_t published;
  } cases[] = {
      {"the bytes published", text, static_cast<std::size_t>(text.size())},
      {"fewer published", text, 3},
      {"a copy", copy, static_cast<std::size_t>(text.size())},
      {"another text", QByteArray(), static_cast<std::size_t>(text.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextPipe pipe;
    pipe.Publish(text.constData(), c.published);
    pipe.Finish(c.answered);
    QByteArray read;
    const bool complete = ReadAll(pipe, 4, read);
    const bool whole = c.answered.constData() == text.constData() &&
                       c.published == static_cast<std::size_t>(text.size());
    EXPECT_EQ(complete, whole);
    EXPECT_EQ(pipe.GivenUp(), !whole);
    if (whole) {
      EXPECT_EQ(read, text);
    }
  }
}

TEST(TextPipe, GivingUpWakesAWaitingReaderAndChangesNoEndedText) {
  TextPipe pipe;
  const QByteArray text = "0123456789";
  pipe.Publish(text.constData(), 4);
  QByteArray read;
  bool complete = true;
  std::thread reader([&] { complete = ReadAll(pipe, 100, read); });
  pipe.GiveUp();
  reader.join();
  EXPECT_FALSE(complete);
  EXPECT_TRUE(pipe.GivenUp());

  TextPipe finished;
  finished.Publish(text.constData(), static_cast<std::size_t>(text.size()));
  finished.Finish(text);
  finished.GiveUp();
  EXPECT_FALSE(finished.GivenUp());
  char byte = 0;
  EXPECT_EQ(finished.Read(9, &byte, 1), 1);
  EXPECT_EQ(byte, '9');
  EXPECT_EQ(finished.Read(10, &byte, 1), 0);

  // A pipe closed before its reader began is not given up by what its writer does later.
  TextPipe closed;
  closed.Close();
  closed.Publish(text.constData(), 4);
  closed.Finish(QByteArray());
  EXPECT_FALSE(closed.GivenUp());
  EXPECT_EQ(closed.Read(0, &byte, 1), 0);
}

// A long array of small objects.
void WriteRows(JsonWriter& out) {
  out.StartArray();
  for (int i = 0; i < 60000; ++i) {
    out.StartObject();
    out.Member("id", i);
    out.Member("name", QString::fromUtf8("工作 %1").arg(i));
    out.Member("rate", i * 0.5);
    out.EndObject();
  }
  out.EndArray();
}

// The writer publishes its text while it writes: a reader alongside gets the very text it
// answers, from a room too small at first (the bytes move as they grow) or large enough.
TEST(TextPipe, JsonWriterPublishesItsTextWhileItWrites) {
  JsonWriter plain;
  WriteRows(plain);
  const QByteArray expectedText = plain.Take();
  for (const std::size_t expected : {std::size_t{0}, std::size_t{1} << 24}) {
    SCOPED_TRACE(expected);
    TextPipe pipe;
    QByteArray read;
    bool complete = false;
    std::thread reader([&] { complete = ReadAll(pipe, 65536, read); });
    QByteArray text;
    {
      JsonWriter out(QByteArray(), expected, &pipe);
      WriteRows(out);
      ASSERT_TRUE(out.Ok());
      text = out.Take();
    }
    pipe.Finish(text);
    reader.join();
    EXPECT_TRUE(complete);
    EXPECT_EQ(read, text);
    EXPECT_EQ(text, expectedText);  // the pipe changes nothing of the text
  }
}

}  // namespace
