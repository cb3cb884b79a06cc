#pragma once
// Saving a file so that a failure loses nothing and nothing planted beside it can redirect the
// write. GUI-free; safe on any thread for different files.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace pelvanor {

// Writes bytes to fileName through the temporary file fileName + ".writing", which is created
// anew (a file or link already of that name is removed, never followed) and then renamed over
// the target. The new file keeps the permissions of the file it replaces. When fileName is a
// symbolic link, the file it leads to is written and the link stays. A failure leaves an existing
// file as it was and removes the temporary file; false with error set.
bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, std::string& error);
// As above, for content that write produces into a stream (the tables of the exports).
bool WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write,
                         std::string& error);

}  // namespace pelvanor
