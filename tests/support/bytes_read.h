// What this process has read so far, in bytes, by any read of any file (the
// system's own count): a test of a reader that must stop early counts the
// bytes, not the time.
#pragma once

#include <QByteArray>
#include <QFile>
#include <cstdint>

inline uint64_t BytesReadSoFar() {
  QFile io("/proc/self/io");
  if (!io.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toULongLong();
  return 0;
}
