# Helpers shared by every area.

# kx_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [DATA_DIR dir])
# One gtest executable per library target; DATA_DIR becomes the compile definition KX_TESTDATA.
function(kx_add_test name)
    cmake_parse_arguments(T "" "DATA_DIR" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM kx_test_pch)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE KX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                               KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(T_DATA_DIR)
        target_compile_definitions(${name} PRIVATE KX_TESTDATA="${T_DATA_DIR}")
    endif()
    kx_register_gtest(${name})
endfunction()

# kx_register_gtest(NAME): every test case of a gtest executable as its own CTest test. The
# sanitizer build registers the executable as one test instead: a sanitized process costs most
# of a second to start, which, paid per case, would make that build the slowest part of CI.
function(kx_register_gtest name)
    if(KX_SANITIZE)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 600)
    endif()
endfunction()

# kx_add_fuzzer(NAME SOURCES f.cpp LIBS x [CORPUS dir])
# Built only with KX_FUZZ (clang, -fsanitize=fuzzer). With a corpus, CTest runs a short pass over it.
function(kx_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT KX_FUZZ)
        return()
    endif()
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY KX_FUZZERS ${name})
    if(F_CORPUS)
        # A short pass: every seed, then bounded mutation. Long runs are made by hand.
        # New inputs go to a folder of the build, never into the committed seeds.
        set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
        file(MAKE_DIRECTORY ${work})
        add_test(NAME ${name}_corpus
                 COMMAND ${name} -runs=20000 -max_total_time=60 -rss_limit_mb=2048
                         -timeout=10 ${work} ${F_CORPUS})
        set_tests_properties(${name}_corpus PROPERTIES LABELS fuzz)
    endif()
endfunction()

# kx_area(TARGET name [TOOLS_ARE_CODE] [LIBS libs...] [TEST_LIBS libs...])
# Builds the conventional layout of an area folder:
#   *.cpp (recursively)       -> static library TARGET
#   *_test.cpp                -> one gtest executable TARGET_test (testdata/ beside it is KX_TESTDATA)
#   testing/*.cpp             -> static library TARGET_testing: test support for the area's own
#                                tests and other areas' (linked with TEST_LIBS)
#   tools/NAME.cpp            -> program NAME in bin/ (library code with TOOLS_ARE_CODE: the
#                                geometry editor's drawing tools live in a folder of that name)
#   fuzz/NAME.cpp             -> libFuzzer target NAME, seed corpus fuzz/NAME_corpus/ when present
# Folders named ui/ hold window code and are left to the area's own CMakeLists.
function(kx_area)
    cmake_parse_arguments(A "TOOLS_ARE_CODE" "TARGET" "LIBS;TEST_LIBS" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(lib_sources)
    set(test_sources)
    set(testing_sources)
    set(tool_sources)
    set(fuzz_sources)
    foreach(f ${all})
        file(RELATIVE_PATH rel ${dir} ${f})
        if(rel MATCHES "(^|/)ui/")
            continue()
        elseif(rel MATCHES "(^|/)tools/" AND NOT A_TOOLS_ARE_CODE)
            list(APPEND tool_sources ${f})
        elseif(rel MATCHES "(^|/)fuzz/")
            list(APPEND fuzz_sources ${f})
        elseif(rel MATCHES "(^|/)testing/")
            list(APPEND testing_sources ${f})
        elseif(rel MATCHES "_test\\.cpp$")
            list(APPEND test_sources ${f})
        elseif(rel MATCHES "(^|/)(bench|main)/")
            continue()
        else()
            list(APPEND lib_sources ${f})
        endif()
    endforeach()
    if(lib_sources)
        add_library(${A_TARGET} STATIC ${lib_sources})
        target_include_directories(${A_TARGET} PUBLIC ${PROJECT_SOURCE_DIR})
        if(A_LIBS)
            target_link_libraries(${A_TARGET} PUBLIC ${A_LIBS})
        endif()
    else()
        # An area whose code is still to come.
        add_library(${A_TARGET} INTERFACE)
        target_include_directories(${A_TARGET} INTERFACE ${PROJECT_SOURCE_DIR})
        if(A_LIBS)
            target_link_libraries(${A_TARGET} INTERFACE ${A_LIBS})
        endif()
    endif()
    foreach(f ${tool_sources})
        get_filename_component(stem ${f} NAME_WE)
        add_executable(${stem} ${f})
        target_link_libraries(${stem} PRIVATE ${A_TARGET})
    endforeach()
    foreach(f ${fuzz_sources})
        get_filename_component(stem ${f} NAME_WE)
        get_filename_component(fdir ${f} DIRECTORY)
        if(EXISTS ${fdir}/${stem}_corpus)
            kx_add_fuzzer(${stem} SOURCES ${f} LIBS ${A_TARGET} CORPUS ${fdir}/${stem}_corpus)
        else()
            kx_add_fuzzer(${stem} SOURCES ${f} LIBS ${A_TARGET})
        endif()
    endforeach()
    set(testing_lib)
    if(testing_sources AND NOT KX_FUZZ)
        set(testing_lib ${A_TARGET}_testing)
        add_library(${testing_lib} STATIC ${testing_sources})
        target_link_libraries(${testing_lib} PUBLIC ${A_TARGET} ${A_TEST_LIBS} GTest::gtest)
        target_compile_definitions(${testing_lib} PRIVATE KX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                   KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                   KX_TESTDATA="${dir}/testdata")
    endif()
    if(test_sources AND NOT KX_FUZZ)
        kx_add_test(${A_TARGET}_test SOURCES ${test_sources} LIBS ${A_TARGET} ${testing_lib}
                    ${A_TEST_LIBS}
                    DATA_DIR ${dir}/testdata)
        # Tools that tests run are built before them.
        foreach(f ${tool_sources})
            get_filename_component(stem ${f} NAME_WE)
            add_dependencies(${A_TARGET}_test ${stem})
        endforeach()
    endif()
endfunction()

# Window code (Qt 6 Widgets). Headless-only builds (sanitizers, fuzzing) leave it out.
if(NOT KX_HEADLESS_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg PrintSupport)
endif()

# kx_ui_area(TARGET name [LIBS libs...] [TEST_LIBS libs...])
# Builds the ui/ folder of an area, with the same conventions as kx_area:
#   ui/*.cpp                     -> static library TARGET (moc'd, QtWidgets)
#   ui/*_test.cpp, ui/testing/*  -> one gtest executable TARGET_test, run under the offscreen platform
#   ui/resources.qrc (optional)  -> compiled into the library
# gtest headers are precompiled once per test target. Window code precompiles nothing: all of
# QtWidgets with debug information cost more per target than it saved on small window files.
function(kx_ui_area)
    cmake_parse_arguments(A "" "TARGET" "LIBS;TEST_LIBS" ${ARGN})
    if(KX_HEADLESS_ONLY)
        return()
    endif()
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(lib_sources)
    set(test_sources)
    foreach(f ${all})
        file(RELATIVE_PATH rel ${dir} ${f})
        if(rel STREQUAL "testing/qt_test_main.cpp")
            continue()
        elseif(rel MATCHES "_test\\.cpp$" OR rel MATCHES "(^|/)testing/")
            list(APPEND test_sources ${f})
        elseif(rel MATCHES "(^|/)bench/")
            continue()
        else()
            list(APPEND lib_sources ${f})
        endif()
    endforeach()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
    file(GLOB qrc CONFIGURE_DEPENDS ${dir}/*.qrc)
    add_library(${A_TARGET} STATIC ${lib_sources} ${headers} ${qrc})
    set_target_properties(${A_TARGET} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_include_directories(${A_TARGET} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_TARGET} PUBLIC ${A_LIBS} Qt6::Widgets Qt6::Svg Qt6::PrintSupport)
    if(test_sources)
        add_executable(${A_TARGET}_test ${test_sources})
        set_target_properties(${A_TARGET}_test PROPERTIES AUTOMOC ON)
        target_link_libraries(${A_TARGET}_test PRIVATE ${A_TARGET} ${A_TEST_LIBS} kx_qt_test_main
                              GTest::gtest GTest::gmock)
        target_compile_definitions(${A_TARGET}_test PRIVATE KX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                   KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                   KX_TESTDATA="${dir}/testdata")
        target_precompile_headers(${A_TARGET}_test REUSE_FROM kx_qt_test_pch)
        gtest_discover_tests(${A_TARGET}_test DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                             PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                             LABELS "ui;nosan")
    endif()
endfunction()

# kx_string_table(TARGET target TABLE path/NAME_strings.txt NAMESPACE ns)
# Compiles a string table file into TARGET: the generated header path/NAME_string_ids.h (under
# the build's generated/ folder, included as "path/NAME_string_ids.h") names the ids in
# kx::ns and declares the compiled table and its lookup (tools/strings/gen_string_table.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(kx_string_table)
    cmake_parse_arguments(S "" "TARGET;TABLE;NAMESPACE" "" ${ARGN})
    get_filename_component(table ${S_TABLE} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${table})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    get_filename_component(stem ${rel} NAME_WE)
    string(REGEX REPLACE "_strings$" "_string_ids" ids_stem ${stem})
    set(gen ${CMAKE_BINARY_DIR}/generated)
    set(header ${gen}/${rel_dir}/${ids_stem}.h)
    set(source ${gen}/${rel_dir}/${ids_stem}.cpp)
    set(script ${PROJECT_SOURCE_DIR}/tools/strings/gen_string_table.py)
    add_custom_command(OUTPUT ${header} ${source}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}/${rel_dir}
                       COMMAND Python3::Interpreter ${script} ${table} ${S_NAMESPACE} ${header}
                               ${source} ${rel_dir}/${ids_stem}.h
                       DEPENDS ${table} ${script}
                       COMMENT "String table ${rel}")
    target_sources(${S_TARGET} PRIVATE ${header} ${source})
    target_include_directories(${S_TARGET} PUBLIC ${gen})
endfunction()
