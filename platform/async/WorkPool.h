#pragma once

// The threads our own background work runs on, never Qt's global pool:
//
//   QtConcurrent::run(&workPool(), readAll, paths);
//
// Qt 6.4's raster engine splits a large fill (an antialiased shape, a
// gradient, a translucent colour, tall enough) into segments that it runs on
// the global pool, and the window's thread sleeps until all of them are done.
// A read queued there ahead of them would hold the window's frame until it
// ends.
//
// The program's build refuses work sent to Qt's global pool
// (cmake/TfOwnPool.cmake).

class QThreadPool;

namespace tf {

QThreadPool& workPool();

} // namespace tf
