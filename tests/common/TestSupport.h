// Helpers shared by every test program.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The temporary folder that stands in for the user's home during a test run.
QString TestHome();

// Reads a whole file as bytes (empty when it cannot be read).
QByteArray ReadFileBytes(const QString& path);

// Writes bytes to a file, creating its folder; false when that fails.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// Local time in seconds since 1970 of a date and time in the pinned time zone.
qint64 LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace testsupport
