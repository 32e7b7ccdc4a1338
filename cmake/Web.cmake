# The browser build: the engine's libraries come from a WebAssembly prefix
# built from Debian's sources (scripts/web/build-deps.sh), the platform layer
# is web/ beside desktop/, and the result is a static site in build-web/site/.
set(BM_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/prefix" CACHE PATH
    "The WebAssembly prefix of SDL2, SDL2_image, SDL2_ttf, FreeType, HarfBuzz, SDL2_mixer and SQLite")
set(BM_WEB_SITE_DIR "${CMAKE_SOURCE_DIR}/build-web/site" CACHE PATH "Where the page, script, WebAssembly and data go")
if(NOT EXISTS "${BM_WEB_PREFIX}/lib")
  message(FATAL_ERROR "no WebAssembly prefix at ${BM_WEB_PREFIX} (BM_WEB_PREFIX); build it with scripts/web/build-deps.sh")
endif()

# The faces the desktop finds through fontconfig, shipped with the page: the
# Latin one whole, the CJK one cut to the characters of the game's texts.
set(BM_WEB_LATIN_FONT "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf" CACHE FILEPATH "The Latin face")
set(BM_WEB_CJK_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH "The CJK face")
set(BM_WEB_CJK_FONT_INDEX 0 CACHE STRING "The CJK face's index in its file")
foreach(font BM_WEB_LATIN_FONT BM_WEB_CJK_FONT)
  if(NOT EXISTS "${${font}}")
    message(FATAL_ERROR "${font}: no font file at ${${font}}")
  endif()
endforeach()
# Debian's python3 with its fontTools (python3-fonttools) cuts the CJK face.
set(BM_WEB_FONT_PYTHON "/usr/bin/python3" CACHE FILEPATH "A python3 with fontTools")
execute_process(COMMAND "${BM_WEB_FONT_PYTHON}" -c "import fontTools" RESULT_VARIABLE bm_fonttools_missing
                OUTPUT_QUIET ERROR_QUIET)
if(bm_fonttools_missing)
  message(FATAL_ERROR "${BM_WEB_FONT_PYTHON} has no fontTools (apt-get install python3-fonttools; BM_WEB_FONT_PYTHON)")
endif()

# The toolchain's libc++ has only <experimental/coroutine>, which clang marks as old.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# nlohmann's JSON is headers only: Debian's, without the rest of /usr/include.
set(bm_json_dir "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${bm_json_dir}")
file(CREATE_LINK /usr/include/nlohmann "${bm_json_dir}/nlohmann" SYMBOLIC)

add_library(bm_web_deps INTERFACE)
# Before the toolchain's own include/SDL (its SDL 1 headers), so not as system folders.
target_include_directories(bm_web_deps INTERFACE "${BM_WEB_PREFIX}/include/SDL2" "${BM_WEB_PREFIX}/include")
target_include_directories(bm_web_deps SYSTEM INTERFACE
  "${BM_WEB_PREFIX}/include/freetype2" "${BM_WEB_PREFIX}/include/harfbuzz" "${bm_json_dir}")
# SDL2 is the prefix's, not the toolchain's port, and needs a few of the
# toolchain's JavaScript functions: the prefix names its link flags in a file.
if(NOT EXISTS "${BM_WEB_PREFIX}/lib/sdl2-link.rsp")
  message(FATAL_ERROR "the WebAssembly prefix ${BM_WEB_PREFIX} has no lib/sdl2-link.rsp")
endif()
target_link_options(bm_web_deps INTERFACE "@${BM_WEB_PREFIX}/lib/sdl2-link.rsp")
# Static libraries, users before what they use.
set(bm_web_libs SDL2_mixer SDL2_ttf harfbuzz freetype SDL2_image SDL2 sqlite3)
foreach(lib ${bm_web_libs})
  if(NOT EXISTS "${BM_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "the WebAssembly prefix ${BM_WEB_PREFIX} has no lib${lib}.a")
  endif()
  target_link_libraries(bm_web_deps INTERFACE "${BM_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()

set(BM_PLATFORM_SOURCES src/desktop/*.cpp src/web/*.cpp)
# What the browser does itself: the fetch instead of libcurl, fonts from the page's files.
set(BM_REPLACED_SOURCES src/engine/net/HttpClient.cpp src/engine/render/FontLookup.cpp)
set(BM_ENGINE_LIBS bm_web_deps)
# The packed assets appear at this path in the page's file system.
set(BM_ASSETS_DIR "/assets")

# What every page of the game's code links with: WebGL 2, the assets and the
# faces packed beside it (made at the link: a changed asset links again).
function(bm_web_page target dir)
  set(fonts "${CMAKE_BINARY_DIR}/fonts")
  set(gl_fixes "${CMAKE_SOURCE_DIR}/src/web/page/gl-fixes.js")
  add_dependencies(${target} bm_web_fonts)
  # WebGL 2's core serves every call the renderer makes: enabling each
  # extension the browser offers, as the toolchain would, cost the start 60 ms.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sFETCH=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
    "SHELL:--js-library ${gl_fixes}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/latin.ttf@/fonts/latin.ttf"
    "SHELL:--preload-file ${fonts}/cjk.ttf@/fonts/cjk.ttf")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${dir}"
                                             LINK_DEPENDS "${assets};${fonts}/latin.ttf;${fonts}/cjk.ttf;${gl_fixes}")
endfunction()

function(bm_web_site)
  # The cut is made again when a text changes (the script reads the assets' and
  # the code's texts); an unchanged cut leaves its files as they were.
  set(fonts "${CMAKE_BINARY_DIR}/fonts")
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json" "${CMAKE_SOURCE_DIR}/assets/*.txt"
       "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
  add_custom_command(OUTPUT "${fonts}/fonts.stamp"
    BYPRODUCTS "${fonts}/latin.ttf" "${fonts}/cjk.ttf" "${fonts}/characters.txt"
    COMMAND "${BM_WEB_FONT_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web/subset-fonts.py" "${fonts}"
            --latin "${BM_WEB_LATIN_FONT}" --cjk "${BM_WEB_CJK_FONT}:${BM_WEB_CJK_FONT_INDEX}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${fonts}/fonts.stamp"
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/subset-fonts.py" "${BM_WEB_LATIN_FONT}" "${BM_WEB_CJK_FONT}" ${texts}
    COMMENT "Cutting the CJK face to the characters of the game's texts"
    VERBATIM)
  add_custom_target(bm_web_fonts DEPENDS "${fonts}/fonts.stamp")
  # The cut face is one font file of its own.
  target_compile_definitions(bm_engine PUBLIC BM_WEB_CJK_FONT_INDEX=0)
  add_executable(blockmerge src/app/start/main.cpp)
  target_link_libraries(blockmerge PRIVATE bm_app)
  set(shell "${CMAKE_SOURCE_DIR}/src/web/page")
  bm_web_page(blockmerge "${BM_WEB_SITE_DIR}")
  target_link_options(blockmerge PRIVATE
    -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=ccall,FS -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    --pre-js "${shell}/pre.js")
  target_compile_definitions(blockmerge PRIVATE BM_WEB_PAGE)
  set_property(TARGET blockmerge APPEND PROPERTY LINK_DEPENDS "${shell}/pre.js")
  add_custom_command(TARGET blockmerge POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${shell}/index.html" "${BM_WEB_SITE_DIR}/index.html")
  target_compile_definitions(bm_engine PUBLIC
    BM_WEB_LATIN_FONT_FILE="/fonts/latin.ttf" BM_WEB_CJK_FONT_FILE="/fonts/cjk.ttf")
endfunction()

# The browser's frame bench, a page of its own beside the site (never shipped
# with it): built by scripts/web/build-site.sh --bench, run by bench/web/busy-frame.mjs.
set(BM_WEB_BENCH_DIR "${CMAKE_SOURCE_DIR}/build-web/bench" CACHE PATH "Where the bench page goes")
function(bm_web_bench)
  add_executable(bench_web_BusyFrameBench EXCLUDE_FROM_ALL bench/web/BusyFrameBench.cpp)
  target_include_directories(bench_web_BusyFrameBench PRIVATE bench)
  target_link_libraries(bench_web_BusyFrameBench PRIVATE bm_app)
  bm_web_page(bench_web_BusyFrameBench "${BM_WEB_BENCH_DIR}")
  add_custom_command(TARGET bench_web_BusyFrameBench POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/bench/web/busy-frame.html"
            "${BM_WEB_BENCH_DIR}/index.html")
endfunction()
