#pragma once
// A file a program leaves for the user (a run's iteration log, its step listings) goes into a
// folder that others may write too: the folder the program was started from, the temporary
// folder. It is never written through a link there, nor into a file of another user: it is moved
// under its name by a rename, which replaces a link instead of following it, or, across file
// systems, copied into a private file beside the name and renamed over it. A name that another
// user's file or link holds is left alone.

#include <string>

namespace kx::platform {

// Moves the file `from` to `to`; an older file of this user there is replaced. 0 when done, else
// the errno why not (EPERM: another user's file or link holds the name), `from` then stays.
int leaveFile(const std::string &from, const std::string &to);

} // namespace kx::platform
