#include "errors.h"

#include <cerrno>

#include "descriptors.h"

namespace sys {

std::string errorText(int errnum) {
    switch (errnum) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
        case EILSEQ:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
            return "File access denied";
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        default:
            return "I/O error " + std::to_string(errnum);
    }
}

void raiseError(int errnum) {
    if (errnum == EMFILE || errnum == ENFILE)
        releaseDescriptorReserve();
    throw EInOutError(errnum);
}

}  // namespace sys
