// The one way every file is written: the new contents go to a temporary file
// beside the old one and take its place only when every byte is on the disk.
// Any failure leaves the old file with its bytes and says why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Why a file could not be written, told apart for the messages.
enum class WriteFault {
  None,
  ReadOnlyFile,       // the file is there and may not be written
  FolderNotWritable,  // the folder is missing, read-only or not ours to write
  NameIsFolder,       // the name belongs to a folder
  SpecialFile,        // the name belongs to a device, a FIFO or a socket, no plain file
  DiskFull,           // no room left on the disk (or the user's share of it)
  FileTooLarge,       // larger than the system lets a file of this process grow (ulimit -f) or the disk holds
  ForeignLink,        // a link another user put in a folder everyone may write (such as /tmp)
  LinkLoop,           // the links lead round in a circle and name no file
  Declined,           // the user chose not to make the file a link points at
  WriteError,         // any other failure of a write, of the flush or of the rename
};

// Whether a write through a symbolic link that points at no file yet asks
// the user first: the writers the user starts ask, the program's own files
// (settings, the autosave, the desktop's file-type entry) do not.
enum class LinkQuestion { Ask, Quiet };

// What a path to be written names, its symbolic links followed one by one.
struct WriteTarget {
  // The file that is written: the folder it lies in named as the system
  // finds it (no link, "." or ".." left in it), then its name.
  std::string file;
  bool throughLink = false;          // the path is a symbolic link
  bool exists = false;               // the file is there
  WriteFault refused = WriteFault::None;  // ForeignLink or LinkLoop: nothing may be written
  std::string refusedIn;             // for ForeignLink: the shared folder the link lies in
};

// Follows the symbolic links that path names, as the system follows them
// when it opens a file: the folder part of each name is resolved by the
// system itself, so that a ".." after a folder that is a link leaves the
// folder the link points at, as it does for the system's own open, and
// every check (owner, shared folder, loops, several names) is made on the
// folder the system would write. It refuses the links where the system
// would: a link in a folder that everyone may write and that keeps its files
// to their owners (the sticky bit, as /tmp) is followed only when it belongs
// to this process's user or to the folder's owner; links that lead round in
// a circle (or more than 40 deep) name no file.
WriteTarget ResolveWriteTarget(const std::string& path);

// Replaces (or creates) the file at path with bytes. The bytes go to a new
// temporary file in the same folder, named "<name>.tonvale-save-XXXXXX" (six
// random letters or digits; a name too long for that is cut and given a
// check sum of the whole); each write and the final flush to the disk are
// checked, and only when all succeeded does the new file take the old one's
// name, in one step. On any failure the temporary file goes and the old file
// keeps its bytes. A replaced file keeps its permissions, and its owner and
// group where the system lets this process give them (an administrator
// saving another user's file leaves it that user's); a file whose permission
// bits allow no writing is never replaced, whoever runs the program; in a
// folder where no file can be made nothing is written, even when the old
// file itself may be.
//
// A path that is a symbolic link writes the file it points at, and the link
// stays a link: see ResolveWriteTarget for the links that are refused. When
// that file does not exist yet, ask says whether the user is asked first
// (naming the file that would be made); "no" answers Declined.
//
// A file that has more than one name (hard links) stays one file for all of
// them: its bytes are replaced where they lie. A copy of the old bytes is
// kept beside it first ("<name>.tonvale-backup-XXXXXX") and goes only once
// the new bytes are on the disk; a write that fails puts the old bytes back,
// and a write cut short (the program killed) leaves that copy for the user
// (see BackupCopiesOf) until the next successful write of the file.
WriteFault ReplaceFileContents(const std::string& path, std::string_view bytes,
                               LinkQuestion ask = LinkQuestion::Ask);

// What happened, in a sentence for a message ("磁盘已满，…"); empty for None
// and for Declined (the user's own choice needs no message). Given the path
// that was written, a refused link names the shared folder it lies in.
std::string WriteFaultText(WriteFault fault, const std::string& path = {});

// The note that a replace question adds when path is a symbolic link: the
// file that is replaced is the one it points at, named in full. Empty for a
// path that is no link.
std::string LinkedFileNote(const std::string& path);

// The copies of path's old bytes that writes of it where it lies (a file of
// several names) left beside it when they were cut short, newest first:
// plain files of this process's user with exactly the names such a write
// gives them, after path's own name or after another name the same file has
// in that folder (a save by the other name names its copies after that
// name). A successful write of the file removes them all. A path that is
// itself such a copy (or a temporary file) has none: a copy is never taken
// for a file of its own.
std::vector<std::string> BackupCopiesOf(const std::string& path);

// True when the name of path is one that ReplaceFileContents gives its
// temporary files or the copies of a file's old bytes.
bool IsLeftoverName(const std::string& path);

// Writes bytes (those of one of BackupCopiesOf(path)) as the file at path,
// as ReplaceFileContents writes it, but leaves the copies beside it: they go
// with RemoveBackupCopiesOf once the file has been read back.
WriteFault RestoreBackupCopy(const std::string& path, std::string_view bytes);

// Removes every copy that BackupCopiesOf(path) lists.
void RemoveBackupCopiesOf(const std::string& path);

// For a writer that is not ReplaceFileContents (the printer writes its own
// file): a new, empty temporary file beside the file path names, its links
// followed and refused as a write follows them, with the temporary name a
// write of path gives (what a write cut short left goes with the next write
// of path). Its full name, or "" with fault saying why none could be made.
std::string MakeTempFileBeside(const std::string& path, WriteFault& fault);

// Why the system stopped a file from growing: tries to add to the file at
// path what a writer that stopped short would have added next, and gives the
// fault of the refusal (DiskFull, FileTooLarge, …), or WriteError when the
// file took it. The file's bytes are of no use afterwards.
WriteFault WhyAFileStoppedGrowing(const std::string& path);

// Removes the temporary files that a write of path cut short left beside it:
// plain files with exactly the temporary names ReplaceFileContents gives that
// file, and nothing else (no link, no folder, no file of another name, no
// copy of a file's old bytes).
void RemoveLeftoverTempFilesOf(const std::string& path);
