// Reading the files a user or a file names. Only a plain file is read: a
// FIFO would keep the reader waiting for data for ever, a device or a folder
// gives no file's bytes. The check and the read are one step, so nothing
// put in a file's place in between is read either.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when path names a plain file (a link is followed to its target).
bool IsPlainFile(const std::string& path);

// What the messages say of a name that is no plain file.
constexpr const char* kNotAPlainFile = "这是一个文件夹或者特殊文件，不是普通的文件。";

// Reads the plain file at path, at most maxBytes of it (all of it when
// maxBytes is negative). False, with bytes empty, when path is no plain file
// or cannot be opened for reading.
bool ReadPlainFile(const std::string& path, QByteArray& bytes, qint64 maxBytes = -1);

// The same for the readers that parse a file's bytes in place: the bytes in a
// buffer of exactly their size, so that a reader running past the end runs
// past the buffer, where AddressSanitizer sees it (a QByteArray keeps a
// terminator and spare room behind its bytes, inside its allocation, where
// such a read goes unseen). nullopt where ReadPlainFile answers false.
std::optional<std::vector<char>> ReadPlainFileBytes(const std::string& path, qint64 maxBytes = -1);

// How a read of a whole file ended.
enum class WholeFileRead {
  Read,         // bytes hold the whole file
  NotReadable,  // no plain file, or it cannot be opened for reading
  TooLarge,     // the file is larger than the reader takes: nothing of it was read
};

// Reads all of the plain file at path into bytes, in one buffer of the
// file's size, when it holds at most largest bytes. A file the system says
// is larger is refused from its size before a byte of it is read (one that
// grows while it is read past largest, when its last byte is met).
WholeFileRead ReadWholePlainFile(const std::string& path, size_t largest, std::vector<char>& bytes);

inline std::string_view BytesView(const std::vector<char>& bytes) { return {bytes.data(), bytes.size()}; }

// The largest MIDI file read, by the import and by the song player: far
// above any piece of music (a long orchestral piece takes a few hundred
// kilobytes), and a limit on what a song costs to load.
inline constexpr size_t kLargestMidiFileBytes = size_t{64} << 20;

// How a picture file was read.
enum class PictureRead {
  Read,         // the picture is there
  NotReadable,  // no plain file, or it cannot be opened for reading
  TooLarge,     // the file is larger than any picture taken: nothing of it was read
  NotAPicture,  // its bytes are no picture of a kind the program reads
};

// The largest picture file read: a photograph or a page scanned at a high
// resolution takes a few megabytes, an uncompressed bitmap of 4000 by 3000
// points 36 MB. (The picture the bytes make is held to what Qt's picture
// reader allows, 256 MB.)
inline constexpr size_t kLargestPictureFileBytes = size_t{64} << 20;

// What the messages say of a larger picture file.
inline constexpr const char* kPictureFileTooLarge = "这个文件太大（超过64MB），不是可以调入的图片。";

// Reads the picture file at path through ReadWholePlainFile: a file larger
// than kLargestPictureFileBytes is refused from its size, unread. picture is
// null unless the answer is Read.
PictureRead ReadPictureFile(const std::string& path, QImage& picture);
