# The Debian package: `cpack -G DEB` in the build tree writes kestrum_VERSION_ARCH.deb
# with everything `cmake --install` puts under /usr (the component, its header, the
# pkg-config and CMake files, the command-line host with its server module and its man
# page, the Python package). The libraries the programs and the module link are found by
# dpkg-shlibdeps, so that the Depends line follows what the build really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Kestrum maintainers <maintainers@users.noreply.c-seed-76627b00.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for typeset newspaper and magazine pages (PostScript, S2)")
set(CPACK_PACKAGE_DESCRIPTION "Kestrum reads the PostScript pages of one magazine typesetting system and \
S2 glyph streams, and gives their text blocks, pictures, articles and page image to a \
host loaded in-process (libkestrum.so), to the kestrum command (JSON, PAGE XML, ALTO \
with METS, page images, HTML views, whole archives) and to Python.")
# Debian ships programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libkestrum.so.1 is in the package itself; the programs find it through their RUNPATH.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

# The Python extension is built for one interpreter version, which the package then
# needs; it links no libpython, so dpkg-shlibdeps cannot tell.
set(kestrum_depends)
if(KESTRUM_PYTHON_VERSION)
  string(REPLACE "." ";" python_version_parts ${KESTRUM_PYTHON_VERSION})
  list(GET python_version_parts 0 python_major)
  list(GET python_version_parts 1 python_minor)
  math(EXPR python_next_minor "${python_minor} + 1")
  list(APPEND kestrum_depends "python3 (>= ${KESTRUM_PYTHON_VERSION}~)" "python3 (<< ${python_major}.${python_next_minor})")
endif()
list(JOIN kestrum_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Pages are drawn with the CJK font fontconfig finds; kestrum.dask runs on Dask.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-dask, python3-distributed")

include(CPack)
