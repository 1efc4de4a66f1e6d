# Libraries the Windows build compiles itself, since Debian has no mingw-w64 builds of them.

# Brotli, from the sources scripts/brotli-source.sh unpacks (checked against a pinned
# digest). The host only decodes; the encoder is for the tests' own small tables.
set(ORBILO_BROTLI_SOURCE ${CMAKE_BINARY_DIR}/brotli CACHE PATH "Brotli source tree (its c/ folder inside)")
if(NOT EXISTS ${ORBILO_BROTLI_SOURCE}/c/include/brotli/decode.h)
  execute_process(COMMAND ${repo_root}/scripts/brotli-source.sh ${ORBILO_BROTLI_SOURCE} RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "No Brotli sources in ${ORBILO_BROTLI_SOURCE}")
  endif()
endif()
file(GLOB brotli_common ${ORBILO_BROTLI_SOURCE}/c/common/*.c)
file(GLOB brotli_dec ${ORBILO_BROTLI_SOURCE}/c/dec/*.c)
file(GLOB brotli_enc ${ORBILO_BROTLI_SOURCE}/c/enc/*.c)
add_library(orbilo_brotli_decoder STATIC ${brotli_common} ${brotli_dec})
target_include_directories(orbilo_brotli_decoder SYSTEM PUBLIC ${ORBILO_BROTLI_SOURCE}/c/include)
# Optimised even in a debug build: every request decodes its asset anew.
target_compile_options(orbilo_brotli_decoder PRIVATE -O2 -w)
add_library(orbilo_brotli_encoder STATIC EXCLUDE_FROM_ALL ${brotli_enc})
target_link_libraries(orbilo_brotli_encoder PUBLIC orbilo_brotli_decoder)
target_compile_options(orbilo_brotli_encoder PRIVATE -w)

# nlohmann/json is header-only; its Debian headers are used as they are. Only its own
# folder is put on the include path, never the build machine's whole /usr/include.
find_path(ORBILO_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_include ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${ORBILO_JSON_INCLUDE}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(orbilo_json INTERFACE)
target_include_directories(orbilo_json SYSTEM INTERFACE ${json_include})
