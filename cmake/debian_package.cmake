# The Debian package: `cpack -G DEB` in the build folder writes
# kav_<version>_<arch>.deb with everything the install rules name, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kav)
# The version the programs show (kav --version, the title bar).
set(CPACK_PACKAGE_VERSION 1.03)
set(CPACK_PACKAGE_CONTACT "kav developers <kav@localhost>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file area manager for WWIV bulletin boards")
set(CPACK_PACKAGE_DESCRIPTION
    "kav is a full-screen, keyboard-driven manager for the file areas of a\n"
    "WWIV bulletin-board system: the area list DIRS.DAT, each area's file list\n"
    "(.DIR) and long descriptions (.EXT), kept in the layouts the board reads.\n"
    "kavcfg sets kav's archiver and scanner paths.  Adapters let the DOS\n"
    "archiver and scanner names of the board's settings run zip, unzip, lha,\n"
    "arj and clamscan.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The terminal is drawn with ncursesw and archives are read with
# libarchive: named here so the package asks for them in every build.  The other run-time libraries, with their versions, come
# from dpkg-shlibdeps where it is installed (dpkg-dev), else by name.
find_program(KAV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KAV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6, libarchive13")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6, libarchive13, libc6, libgcc-s1, libstdc++6")
endif()
# What the adapters run: without them kav works, but archives cannot be
# listed, uncommented or scanned.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zip, unzip, lhasa, arj, clamav")

include(CPack)
