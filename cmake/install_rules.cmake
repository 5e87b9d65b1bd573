# What `cmake --install` puts where, under the prefix:
#   bin/kav, bin/kavcfg               the two programs
#   lib/kav/adapters/PKZIP.EXE ...    the archiver and scanner adapters
#   lib/kav/install-adapters          links them into a board's C:\UTIL
#   share/man/man1/kav.1.gz ...       the manual pages (doc/CMakeLists.txt)
include(GNUInstallDirs)

# The adapters are programs for kav alone, kept out of PATH.  Plain "lib",
# not a multiarch library folder: the man pages name this place.
set(KAV_INSTALL_PRIVATEDIR lib/kav)

install(TARGETS kav kavcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${KAV_ADAPTER_TARGETS} RUNTIME DESTINATION ${KAV_INSTALL_PRIVATEDIR}/adapters)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/adapters/install-adapters.sh
        DESTINATION ${KAV_INSTALL_PRIVATEDIR} RENAME install-adapters)

# Folders made by the install get the usual permissions whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
