// The one way every file is written: the new contents go to a temporary file
// beside the old one and take its place only when every byte is on the disk.
// Any failure leaves the old file with its bytes and says why.
#pragma once

#include <string>
#include <string_view>

// Why a file could not be written, told apart for the messages.
enum class WriteFault {
  None,
  ReadOnlyFile,       // the file is there and may not be written
  FolderNotWritable,  // the folder is missing, read-only or not ours to write
  NameIsFolder,       // the name belongs to a folder (or to something else that is no file)
  DiskFull,           // no room left on the disk (or the user's share of it)
  WriteError,         // any other failure of a write, of the flush or of the rename
};

// Replaces (or creates) the file at path with bytes. Each write and the final
// flush to the disk are checked; only when all succeeded does the new file
// take the old one's name. A replaced file keeps its permissions; a file
// whose permission bits allow no writing is never replaced, whoever runs the
// program.
WriteFault ReplaceFileContents(const std::string& path, std::string_view bytes);

// What happened, in a sentence for a message ("磁盘已满，…"); empty for None.
std::string WriteFaultText(WriteFault fault);

// Removes the temporary files that a write cut short left beside path
// ("name.XXXXXX": the file's own name, a dot and six letters or digits) and
// nothing else.
void RemoveLeftoverTempFilesOf(const std::string& path);
