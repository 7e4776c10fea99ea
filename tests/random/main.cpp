// SPDX-License-Identifier: MIT
// Builds the hostile tree and a recording handler for ".tst" files, then, as root, drops to the
// unprivileged user "nobody", so that permissions hold for real, and runs the random test.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "application.h"
#include "support/hostile.h"
#include "support/skips.h"

std::string gTreeRoot;
std::string gRecordLog;

int main(int argc, char** argv) try {
    ::testing::InitGoogleTest(&argc, argv);
    fixture::reportSkips();
    fixture::TempDir dir;
    chmod(dir.path().c_str(), 0777);
    gTreeRoot = dir.path() + "/tree";
    fixture::makeDir(gTreeRoot);
    chmod(gTreeRoot.c_str(), 0777);
    fixture::buildHostileTree(gTreeRoot, std::getenv("LAUNCH_LARGE") != nullptr);
    chmod((gTreeRoot + "/doomed").c_str(), 0777);

    // The handler: the test's own desktop entry and MIME type for "*.tst".
    const std::string xdg = dir.path() + "/xdg";
    for (const char* d : {"", "/data", "/data/applications", "/data/mime", "/data/mime/packages",
                          "/config", "/none", "/log"})
        fixture::makeDir(xdg + d);
    chmod((xdg + "/log").c_str(), 0777);
    fixture::writeFile(
        xdg + "/data/mime/packages/t.xml",
        "<?xml version=\"1.0\"?><mime-info xmlns=\"http://www.freedesktop.org/standards/"
        "shared-mime-info\"><mime-type type=\"application/x-launch-test\"><glob "
        "pattern=\"*.tst\"/></mime-type></mime-info>\n");
    if (std::system(("update-mime-database '" + xdg + "/data/mime' >/dev/null 2>&1").c_str()) != 0)
        return 2;
    fixture::writeFile(xdg + "/data/applications/rec.desktop",
                       "[Desktop Entry]\nType=Application\nName=Rec\nExec=" LAUNCH_PYTHON
                       " " LAUNCH_RECORDER " %f\nMimeType=application/x-launch-test;\n");
    fixture::writeFile(xdg + "/config/mimeapps.list",
                       "[Default Applications]\napplication/x-launch-test=rec.desktop\n");
    gRecordLog = xdg + "/log/record.log";
    setenv("XDG_DATA_HOME", (xdg + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (xdg + "/none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (xdg + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (xdg + "/none").c_str(), 1);
    setenv("RECORD_LOG", gRecordLog.c_str(), 1);

    int rc = 0;
    if (geteuid() == 0) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (!fixture::becomeNobody())
                _exit(3);
            setenv("HOME", (xdg + "/log").c_str(), 1);
            int result = 0;
            {
                TApplication app(argc, argv);
                result = RUN_ALL_TESTS();
            }
#if defined(__SANITIZE_ADDRESS__)
            __lsan_do_leak_check();  // _exit skips the check at the end of the process
#endif
            _exit(result);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        rc = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    } else {
        TApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    return rc;
} catch (const std::exception& e) {  // reported once the locals (folders, mounts) are cleaned up
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
}
