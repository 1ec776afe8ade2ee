#pragma once

namespace tf::kit {

// Which of Qt's media back ends plays and decodes video. The GStreamer one
// crashes when the desktop lacks some of its elements, so the FFmpeg one is
// taken where it is installed, unless QT_MEDIA_BACKEND says otherwise. Must
// run before the first media object is made; later calls change nothing.
namespace MediaBackend {

void choose();

} // namespace MediaBackend
} // namespace tf::kit
