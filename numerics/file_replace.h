#pragma once
// Saving a file so that a failure loses nothing and nothing planted beside it can redirect the
// write. GUI-free; safe on any thread for different files.
//
// The rules every save follows:
//  - the content goes to a temporary file of its own in the target's folder, a short hidden name
//    (".pelvanor-" + a hash of the target's file name + "-" + random letters) that leaves room for
//    any file name the folder takes; it is created exclusively (no file or link that stands at
//    its name is ever used or followed), synced, then renamed over the target, and the
//    folder is synced after the rename;
//  - a save removes the temporary files that earlier saves of the same target left when they were
//    killed part way (regular files of that target's pattern whose save no longer runs), and no
//    other file; saves of one target at the same moment each keep their own temporary file;
//  - the new file keeps the permissions of the file it replaces;
//  - a read-only target (no write permission bit, or not writable by this user) is never
//    replaced: the save fails with "Cannot write <name>: the file is read-only" and the file
//    stays as it was; a target that is not a regular file (a folder, a FIFO) is refused too;
//  - when fileName is a symbolic link, the file it leads to is written and the link stays, also
//    when that file does not exist yet (it is then created where the link leads); a chain of
//    links is followed as far as the system follows one (40 links);
//  - a failure leaves an existing file as it was and removes the temporary file it created.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace pelvanor {

// Why a save may not replace fileName (or the file it leads to): "the file is read-only", "not a
// regular file", or empty when it may. Writers that must refuse before they start call it.
std::string ReplacementRefusal(const std::string& fileName);

// One save in progress, for writers that produce their content through a file descriptor (the
// video encoder). Open creates the temporary file; Commit puts it in place; a replacement
// destroyed without a successful Commit removes its temporary file.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Checks the target and creates the temporary file; false with error set.
  bool Open(const std::string& fileName, std::string& error);
  // The temporary file, open for writing (and seeking); -1 when not open.
  int Descriptor() const { return fd_; }
  // Syncs and closes the temporary file and renames it over the target; false with error set
  // (the temporary file is then removed and the target is as it was).
  bool Commit(std::string& error);

 private:
  bool Fail(std::string& error, const std::string& what);
  void Abandon();

  std::string fileName_, target_, temporary_;
  unsigned keptMode_ = 0;  // permissions of the replaced file; 0 when none is replaced
  int fd_ = -1;
};

// Writes bytes to fileName by the rules above; false with error set.
bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, std::string& error);
// As above, for content that write produces into a stream (the tables of the exports).
bool WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write,
                         std::string& error);

// The file a save writes for the name the user typed: typed as it stands when it already ends in
// extension (its dot included, case ignored), else typed with extension appended, so that a
// typed name keeps its own dots ("ham_2026.12.15" -> "ham_2026.12.15.pvn") and names no other
// file than the one the user confirmed.
std::string NameWithExtension(const std::string& typed, std::string_view extension);

// The file a writer of a format with extension writes for fileName: fileName as it stands when it
// already ends in extension (case ignored), so that the name a save dialog confirmed is the file
// written ("a.VTK" stays "a.VTK", never "a.vtk" beside it); else fileName with its extension
// replaced (added when it has none): "model.txt" -> "model.vtk", and a file written beside another
// is named after it ("voxout.dat" -> "voxout.bas").
std::string WithExtension(const std::string& fileName, std::string_view extension);

// The name a file of extension is named after: typed without extension when it ends in it (case
// ignored), else typed as it stands; its other dots are kept ("ham_2026.12.15.BMP" and
// "ham_2026.12.15" both give "ham_2026.12.15").
std::string NameWithoutExtension(const std::string& typed, std::string_view extension);

// Puts an empty file at fileName, for the control files whose presence is the message: whatever
// stands at that name (a file or a link, never followed) is removed first. False with error set.
bool PlaceEmptyFile(const std::string& fileName, std::string& error);

}  // namespace pelvanor
