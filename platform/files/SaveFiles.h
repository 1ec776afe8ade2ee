#pragma once

class QSaveFile;

namespace tf {

// Saving a file whole or not at all.
namespace SaveFiles {

// Ends a save: true when the new contents replaced the old file whole.
// QSaveFile::commit alone misses a failure of its last flush (a full disk, a
// file size limit) and renames the cut file over the old one; here the
// buffer is flushed first, and a failure cancels the save, leaving the old
// file and the file's error string.
bool commit(QSaveFile& file);

} // namespace SaveFiles
} // namespace tf
