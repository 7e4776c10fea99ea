// SPDX-License-Identifier: MIT
#include "shell.h"

#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#undef ShellExecute    // the macro of shellapi.h; this file defines sys::ShellExecute

#include <optional>

#include "errors.h"
#include "jobs.h"
#include "text.h"

namespace sys {

namespace {

// A null argument stays null; any other, the empty string included, is passed as text.
const wchar_t* orNull(const std::optional<std::wstring>& text) {
    return text ? text->c_str() : nullptr;
}

std::optional<std::wstring> wide(const char* text) {
    if (!text)
        return std::nullopt;
    return widen(text);
}

}  // namespace

long long ShellExecute(WindowHandle owner, const char* operation, const Path& file,
                       const char* parameters, const char* directory, int showCmd) {
    // The shell reads the file's attributes and its folder on the calling thread: they are read
    // first in a worker, and a volume that does not answer fails here instead of holding the
    // window. Any other failure is the shell's to report.
    try {
        jobs::run(jobs::Kind::Attributes, jobs::volumeOf(file), file, {});
    } catch (const EInOutError& e) {
        if (e.ErrorCode == jobs::kTimedOut)
            throw;
    }
    const auto op = wide(operation), params = wide(parameters), dir = wide(directory);
    const HINSTANCE result =
        ShellExecuteW(owner, orNull(op), widen(file).c_str(), orNull(params), orNull(dir), showCmd);
    return reinterpret_cast<INT_PTR>(result);
}

}  // namespace sys
