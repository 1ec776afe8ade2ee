#pragma once

class QByteArray;
class QSaveFile;
class QString;

namespace tf {

// Saving a file whole or not at all.
namespace SaveFiles {

// Ends a save: true when the new contents replaced the old file whole.
// QSaveFile::commit alone misses a failure of its last flush (a full disk, a
// file size limit) and renames the cut file over the old one; here the
// buffer is flushed first, and a failure cancels the save, leaving the old
// file and the file's error string.
bool commit(QSaveFile& file);

// Writes `bytes` over the file at `path` in place and cuts it to their
// length, making it when there is none: true when all were written.
// Cutting an old file to nothing before writing it again has ext4 push the
// new blocks out at close, which on a busy disk takes milliseconds.
bool overwrite(const QString& path, const QByteArray& bytes);

} // namespace SaveFiles
} // namespace tf
