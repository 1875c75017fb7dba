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

// Replaces (or creates) the file at path with bytes. The bytes go to a new
// temporary file in the same folder, named "<name>.tonvale-save-XXXXXX" (six
// random letters or digits; a name too long for that is cut and given a
// check sum of the whole); each write and the final flush to the disk are
// checked, and only when all succeeded does the new file take the old one's
// name, in one step. On any failure the temporary file goes and the old file
// keeps its bytes. A replaced file keeps its permissions; a file whose
// permission bits allow no writing is never replaced, whoever runs the
// program; in a folder where no file can be made nothing is written, even
// when the old file itself may be. A path that is a symbolic link replaces
// the file it points at.
WriteFault ReplaceFileContents(const std::string& path, std::string_view bytes);

// What happened, in a sentence for a message ("磁盘已满，…"); empty for None.
std::string WriteFaultText(WriteFault fault);

// Removes the temporary files that a write of path cut short left beside it:
// plain files with exactly the temporary names ReplaceFileContents gives that
// file, and nothing else (no link, no folder, no file of another name).
void RemoveLeftoverTempFilesOf(const std::string& path);
