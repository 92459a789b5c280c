# Windows-only settings of the plug-in, for the mingw-w64 cross build (cmake/x86_64-w64-mingw32.cmake):
# the image libraries Debian's JUCE expects from the system, a static link and the module's version
# resource.

# Static libjpeg-turbo and libpng built by scripts/windows-deps.sh; zlib is Debian's mingw package.
set (VEXIL_WINDOWS_DEPS "" CACHE PATH "Prefix holding the static libjpeg and libpng for Windows")
find_path (VEXIL_JPEG_INCLUDE_DIR jpeglib.h HINTS "${VEXIL_WINDOWS_DEPS}/include" NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library (VEXIL_JPEG_LIBRARY NAMES libjpeg.a jpeg HINTS "${VEXIL_WINDOWS_DEPS}/lib" NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library (VEXIL_PNG_LIBRARY NAMES libpng16.a libpng.a png16 png HINTS "${VEXIL_WINDOWS_DEPS}/lib" NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library (VEXIL_ZLIB_LIBRARY NAMES libz.a z REQUIRED)

target_include_directories (VostrandeVexil PRIVATE "${VEXIL_JPEG_INCLUDE_DIR}")
target_link_libraries (VostrandeVexil PUBLIC ${VEXIL_PNG_LIBRARY} ${VEXIL_JPEG_LIBRARY} ${VEXIL_ZLIB_LIBRARY})

# JUCE's larger translation units exceed the default COFF section count.
target_compile_options (VostrandeVexil PUBLIC -Wa,-mbig-obj)

# Every program and module that links the plug-in carries its own C and C++ runtime, so it needs
# no mingw DLLs beside it on the user's machine.
target_link_options (VostrandeVexil INTERFACE -static)

# JUCE's CMake adds a version resource to apps only; the module gets its own.
get_target_property (VEXIL_RC_COMPANY VostrandeVexil JUCE_COMPANY_NAME)
get_target_property (VEXIL_RC_PRODUCT VostrandeVexil JUCE_PRODUCT_NAME)
get_target_property (VEXIL_RC_VERSION VostrandeVexil JUCE_VERSION)
configure_file ("${CMAKE_CURRENT_LIST_DIR}/VexilVersion.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/VexilVersion.rc" @ONLY)
target_sources (VostrandeVexil_VST3 PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/VexilVersion.rc")
