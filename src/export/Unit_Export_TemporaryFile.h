// The temporary file that a save writes before the file takes its target's name: created new
// beside the target, never through a link, and locked for the whole save, so that one save of a
// target runs at a time, also across processes.
#pragma once

#include "OsCalls.h"
#include "String.h"

namespace harbel {

// A short name beside target for the save's own use, "<name>.~<kind>": a long file name is cut
// and given a check sum, so that a legal target name never makes it too long.
rtl::String SaveFileName(const rtl::String& target, rtl::StringView kind);

// The temporary file's name ("<name>.~tmp").
rtl::String TemporaryFileName(const rtl::String& target);

class TTemporaryFile {
 public:
  // Creates and locks the temporary file of target. A file left at its name by a save that
  // ended without cleaning up (no lock held) is replaced. Raises EInOutError when another save
  // of target holds it ("... is being written by another export"), or when something else is at
  // the name (a link, a folder, a FIFO, another user's file), which is left alone.
  explicit TTemporaryFile(const rtl::String& target);
  // Removes the file unless it took the target's name, then closes it, which drops the lock.
  ~TTemporaryFile();
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  const rtl::String& Name() const { return name_; }
  rtl::OsHandle Handle() const { return handle_; }

  // Removes a file that an earlier save of the target left at SaveFileName(target, kind);
  // anything else there raises, as at the temporary file's own name. Only while the lock is held.
  void RemoveLeftover(rtl::StringView kind) const;

  // The file has taken the target's name: it stays.
  void Committed() { committed_ = true; }
  // Closes the file, which drops the lock; raises EInOutError naming fileName when the OS
  // reports that the close failed.
  void Close(const rtl::String& fileName);

 private:
  // Opens and locks what is at the name; answers false when it is no longer the file at the
  // name, or was a leftover that is now removed, so that creating may start again.
  bool Acquire(rtl::OsHandle file, bool created);

  rtl::String target_;
  rtl::String name_;
  rtl::OsHandle handle_ = rtl::kInvalidOsHandle;
  bool committed_ = false;
};

}  // namespace harbel
