// SPDX-License-Identifier: MIT
#include "errors.h"

#include <cerrno>

#include "core/errors.h"
#include "descriptors.h"

namespace sys {

// Sorts errno values into the few meanings the core has texts for; both the error text and the
// raised exception build on that. A code not named here becomes Other, and its number travels
// along with the meaning.
core::ErrorMeaning errorMeaning(int errnum) {
    using core::ErrorMeaning;
    switch (errnum) {
        case ENOENT:
            return ErrorMeaning::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
        case EILSEQ:
            return ErrorMeaning::InvalidFilename;
        case EMFILE:
        case ENFILE:
            return ErrorMeaning::TooManyOpenFiles;
        case EACCES:
        case EPERM:
            return ErrorMeaning::AccessDenied;
        case ENOSPC:
        case EDQUOT:
            return ErrorMeaning::DiskFull;
        default:
            return ErrorMeaning::Other;
    }
}

std::string errorText(int errnum) {
    return core::errorText(errorMeaning(errnum), errnum);
}

void raiseError(int errnum) {
    // EMFILE is the process's own limit on descriptors, ENFILE the whole system's.
    if (errnum == EMFILE || errnum == ENFILE)
        releaseDescriptorReserve();
    throw EInOutError(errnum);
}

}  // namespace sys
