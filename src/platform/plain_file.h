// Reading the files a user or a file names. Only a plain file is read: a
// FIFO would keep the reader waiting for data for ever, a device or a folder
// gives no file's bytes. The check and the read are one step, so nothing
// put in a file's place in between is read either.
#pragma once

#include <QByteArray>
#include <string>

// True when path names a plain file (a link is followed to its target).
bool IsPlainFile(const std::string& path);

// What the messages say of a name that is no plain file.
constexpr const char* kNotAPlainFile = "这是一个文件夹或者特殊文件，不是普通的文件。";

// Reads the plain file at path, at most maxBytes of it (all of it when
// maxBytes is negative). False, with bytes empty, when path is no plain file
// or cannot be opened for reading.
bool ReadPlainFile(const std::string& path, QByteArray& bytes, qint64 maxBytes = -1);
