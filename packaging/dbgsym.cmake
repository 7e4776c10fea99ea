# SPDX-License-Identifier: MIT
# Run by cpack after the packages are built: puts the debug-symbols package in order, as
# Debian's own tools make one. CPack lists the symbol file in its md5sums with the staging
# folder's absolute path, and gives the package no documentation folder; here the md5sums are
# recomputed and the documentation folder links to the program's, which the package depends on.
set(ddebs ${CPACK_PACKAGE_FILES})
list(FILTER ddebs INCLUDE REGEX "\\.ddeb$")
foreach(ddeb IN LISTS ddebs)
    set(root "${ddeb}.d")
    file(REMOVE_RECURSE "${root}")
    execute_process(COMMAND dpkg-deb -R "${ddeb}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE symbols RELATIVE "${root}" "${root}/usr/*")
    set(sums "")
    foreach(f IN LISTS symbols)
        file(MD5 "${root}/${f}" sum)
        string(APPEND sums "${sum}  ${f}\n")
        file(CHMOD "${root}/${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
    file(WRITE "${root}/DEBIAN/md5sums" "${sums}")
    file(CHMOD "${root}/DEBIAN/md5sums" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MAKE_DIRECTORY "${root}/usr/share/doc")
    file(CREATE_LINK launch "${root}/usr/share/doc/launch-dbgsym" SYMBOLIC)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${root}" "${ddeb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${root}")
endforeach()
