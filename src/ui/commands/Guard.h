// The one error guard every command runs through: it runs the command and
// shows what it throws as the application's error box, so no exception
// crosses a frame of the toolkit. Rooms that run commands take it from the
// main window rather than catching on their own.
#pragma once

#include <functional>

namespace kelvo {

using CommandGuard = std::function<void(const std::function<void()> &)>;

} // namespace kelvo
