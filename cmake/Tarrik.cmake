# Helpers shared by the folders' CMakeLists.

# A GoogleTest program for one logic folder; its tests run with a silent
# audio driver and no display.
function(tarrik_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# A Qt Test program of the front end, run offscreen with a silent audio driver.
function(tarrik_add_qt_test name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE tarrik_gui tarrik_testing Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# Turns files into a C++ source of byte arrays, so the logic libraries can
# seed the store without any resource system. Each file becomes
#   extern const std::uint8_t <symbol>[]; extern const std::size_t <symbol>Size;
# The source is written at build time by a rule that depends on the files,
# so the next build embeds a changed file. (Writing it while configuring
# left the object stale for one build: make had already judged it current.)
# The target that compiles out_cpp must be defined in the same directory.
set(TARRIK_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake")
function(tarrik_embed_files out_cpp)
  cmake_parse_arguments(ARG "" "NAMESPACE" "FILES;SYMBOLS" ${ARGN})
  list(LENGTH ARG_FILES count)
  list(LENGTH ARG_SYMBOLS symbol_count)
  if(count EQUAL 0 OR NOT count EQUAL symbol_count)
    message(FATAL_ERROR "tarrik_embed_files: give one symbol for each file")
  endif()
  # Relative paths name files of the calling folder; the rule runs elsewhere.
  set(absolute "")
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND absolute "${file}")
  endforeach()
  # '|' separates the lists: a ';' would split the argument on its way
  # through the build tool.
  string(REPLACE ";" "|" files "${absolute}")
  string(REPLACE ";" "|" symbols "${ARG_SYMBOLS}")
  add_custom_command(OUTPUT "${out_cpp}"
    COMMAND "${CMAKE_COMMAND}" "-DOUT=${out_cpp}" "-DNAMESPACE=${ARG_NAMESPACE}"
            "-DFILES=${files}" "-DSYMBOLS=${symbols}" -P "${TARRIK_EMBED_SCRIPT}"
    DEPENDS ${absolute} "${TARRIK_EMBED_SCRIPT}"
    COMMENT "Embedding ${count} files"
    VERBATIM)
endfunction()

# The game logic must build and run without a display toolkit: fail the
# configuration if any logic source includes a Qt header.
function(tarrik_check_no_qt_in_logic)
  set(hits "")
  # app/ and gui/ are Qt, except the session logic and the about window's
  # scene, which must stay Qt-free.
  foreach(dir core levels solver navigation recording schemes editor platform tools fuzz tests/crash
              app/GameSession app/Assistant app/LevelList app/LevelTransfer app/SolutionFile gui/AboutScene)
    file(GLOB_RECURSE srcs "${CMAKE_SOURCE_DIR}/${dir}/*.h" "${CMAKE_SOURCE_DIR}/${dir}/*.cpp"
                           "${CMAKE_SOURCE_DIR}/${dir}.h" "${CMAKE_SOURCE_DIR}/${dir}.cpp" "${CMAKE_SOURCE_DIR}/${dir}_test.cpp")
    foreach(src ${srcs})
      # Subfolders named qt or gui hold a logic folder's Qt parts (platform/qt).
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
      if(rel MATCHES "/(qt|gui)/")
        continue()
      endif()
      file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
      if(lines)
        list(APPEND hits "${src}")
      endif()
    endforeach()
  endforeach()
  if(hits)
    message(FATAL_ERROR "Qt headers included in logic sources: ${hits}")
  endif()
endfunction()

# The core reaches scores, levels and sound only through the interfaces it is
# handed, so it runs the same over box.ini, the store or a test's fakes: fail
# the configuration if a core source includes the settings file or file I/O.
function(tarrik_check_no_files_in_core)
  set(hits "")
  file(GLOB_RECURSE srcs "${CMAKE_SOURCE_DIR}/core/*.h" "${CMAKE_SOURCE_DIR}/core/*.cpp")
  foreach(src ${srcs})
    file(STRINGS "${src}" lines
         REGEX "^[ \t]*#[ \t]*include[ \t]*(\"platform/(ProfileFile|Files)\\.h\"|<(fstream|cstdio|stdio\\.h|filesystem)>)")
    if(lines)
      list(APPEND hits "${src}")
    endif()
  endforeach()
  if(hits)
    message(FATAL_ERROR "Settings file or file I/O included in core sources: ${hits}")
  endif()
endfunction()
