# The libraries that Debian carries for Linux only, compiled for Windows from Debian's own source
# packages (scripts/build-windows.sh fetches and unpacks them into TESK_WINDOWS_SOURCES, Debian's
# patches applied): the XML reader (expat), the HTTPS client (curl, with the system's own TLS,
# Schannel) and the image codecs the framework's graphics need (libpng, libjpeg-turbo). zlib comes
# built for Windows from Debian's libz-mingw-w64-dev.
#
# Each is compiled from its sources with a fixed configuration instead of its own configure step:
# curl's alone takes minutes of compiler probes, and the answers are known for this one target.

set(TESK_WINDOWS_SOURCES "" CACHE PATH "Unpacked Debian source packages of expat, curl, libpng1.6 and libjpeg-turbo")

foreach(package expat curl libpng1.6 libjpeg-turbo)
    if(NOT EXISTS "${TESK_WINDOWS_SOURCES}/${package}")
        message(FATAL_ERROR "The Windows build needs Debian's source of ${package} in ${TESK_WINDOWS_SOURCES}; "
                            "scripts/build-windows.sh fetches it.")
    endif()
endforeach()

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
set(_tesk_generated ${CMAKE_CURRENT_BINARY_DIR}/thirdparty)

# Warnings in others' code are theirs to fix.
function(_tesk_third_party target)
    target_compile_options(${target} PRIVATE -w)
    set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET default)
endfunction()

#--- expat: the configuration Debian builds it with (DTD support, so that the reader can refuse
#    document type declarations; namespaces; 1024 bytes of context). ------------------------------
set(_expat ${TESK_WINDOWS_SOURCES}/expat/expat)
file(WRITE ${_tesk_generated}/expat/expat_config.h
"#define BYTEORDER 1234
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define XML_CONTEXT_BYTES 1024
#define XML_DTD 1
#define XML_NS 1
")
add_library(tesk_expat STATIC ${_expat}/lib/xmlparse.c ${_expat}/lib/xmlrole.c ${_expat}/lib/xmltok.c)
target_include_directories(tesk_expat PRIVATE ${_tesk_generated}/expat PUBLIC ${_expat}/lib)
target_compile_definitions(tesk_expat PUBLIC XML_STATIC)
_tesk_third_party(tesk_expat)
add_library(EXPAT::EXPAT ALIAS tesk_expat)

#--- curl: HTTP and HTTPS only, TLS through Schannel, certificates checked against the system's
#    store. curl's own Windows configuration (lib/config-win32.h) answers the rest. --------------
set(_curl ${TESK_WINDOWS_SOURCES}/curl)
file(GLOB _curl_sources ${_curl}/lib/*.c ${_curl}/lib/vauth/*.c ${_curl}/lib/vtls/*.c
                        ${_curl}/lib/vquic/*.c ${_curl}/lib/vssh/*.c)
add_library(tesk_curl STATIC ${_curl_sources})
target_include_directories(tesk_curl PRIVATE ${_curl}/lib PUBLIC ${_curl}/include)
target_compile_definitions(tesk_curl
    PUBLIC CURL_STATICLIB
    PRIVATE BUILDING_LIBCURL HTTP_ONLY USE_SCHANNEL USE_WINDOWS_SSPI NDEBUG
            CURL_DISABLE_COOKIES CURL_DISABLE_NETRC CURL_DISABLE_PROXY)
target_link_libraries(tesk_curl PUBLIC ws2_32 crypt32 secur32 bcrypt advapi32)
_tesk_third_party(tesk_curl)
add_library(CURL::libcurl ALIAS tesk_curl)

#--- libpng: its own prebuilt configuration (every feature, no SIMD code). ------------------------
set(_png ${TESK_WINDOWS_SOURCES}/libpng1.6)
configure_file(${_png}/scripts/pnglibconf.h.prebuilt ${_tesk_generated}/png/pnglibconf.h COPYONLY)
add_library(tesk_png STATIC
    ${_png}/png.c ${_png}/pngerror.c ${_png}/pngget.c ${_png}/pngmem.c ${_png}/pngpread.c
    ${_png}/pngread.c ${_png}/pngrio.c ${_png}/pngrtran.c ${_png}/pngrutil.c ${_png}/pngset.c
    ${_png}/pngtrans.c ${_png}/pngwio.c ${_png}/pngwrite.c ${_png}/pngwtran.c ${_png}/pngwutil.c)
target_include_directories(tesk_png PUBLIC ${_png} ${_tesk_generated}/png)
target_compile_definitions(tesk_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0)
target_link_libraries(tesk_png PUBLIC ZLIB::ZLIB)
_tesk_third_party(tesk_png)

#--- libjpeg-turbo: the portable C code (no SIMD), with its Windows configuration. --------------
set(_jpeg ${TESK_WINDOWS_SOURCES}/libjpeg-turbo)
file(READ ${_jpeg}/CMakeLists.txt _jpeg_lists)
string(REGEX MATCH "set\\(JPEG_SOURCES ([^)]*)\\)" _ ${_jpeg_lists})
string(REGEX REPLACE "[ \t\r\n]+" ";" _jpeg_names "${CMAKE_MATCH_1}")
list(FILTER _jpeg_names INCLUDE REGEX "\\.c$")
list(APPEND _jpeg_names jaricom.c jcarith.c jdarith.c jsimd_none.c)
list(TRANSFORM _jpeg_names PREPEND ${_jpeg}/)
string(REGEX MATCH "set\\(VERSION ([0-9.]+)\\)" _ ${_jpeg_lists})
set(VERSION ${CMAKE_MATCH_1})
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" "\\1" _jpeg_major ${VERSION})
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" "\\2" _jpeg_minor ${VERSION})
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" "\\3" _jpeg_patch ${VERSION})
math(EXPR LIBJPEG_TURBO_VERSION_NUMBER "${_jpeg_major} * 1000000 + ${_jpeg_minor} * 1000 + ${_jpeg_patch}")
set(JPEG_LIB_VERSION 62)
set(BITS_IN_JSAMPLE 8)
set(C_ARITH_CODING_SUPPORTED 1)
set(D_ARITH_CODING_SUPPORTED 1)
set(MEM_SRCDST_SUPPORTED 1)
set(BUILD "debian")
set(INLINE "__inline__ __attribute__((always_inline))")
set(THREAD_LOCAL "__thread")
set(SIZE_T 8)
set(COPYRIGHT_YEAR "")
set(_tesk_project_name ${CMAKE_PROJECT_NAME})
set(CMAKE_PROJECT_NAME libjpeg-turbo)
configure_file(${_jpeg}/win/jconfig.h.in ${_tesk_generated}/jpeg/jconfig.h)
configure_file(${_jpeg}/jconfigint.h.in ${_tesk_generated}/jpeg/jconfigint.h)
configure_file(${_jpeg}/jversion.h.in ${_tesk_generated}/jpeg/jversion.h)
set(CMAKE_PROJECT_NAME ${_tesk_project_name})
add_library(tesk_jpeg STATIC ${_jpeg_names})
target_include_directories(tesk_jpeg PUBLIC ${_jpeg} ${_tesk_generated}/jpeg)
_tesk_third_party(tesk_jpeg)
