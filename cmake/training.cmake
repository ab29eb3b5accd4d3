# Trained builds. An optimised build first builds lorapad a second time, instrumented
# (-fprofile-generate), in <build>/training, and runs lorapad-training there: a scripted
# session of typing, moving and typing past the right edge, on the terminal backend over a
# pseudo-terminal described as xterm, with and without margins. lorapad's own code is then
# compiled with what that run counted (-fprofile-use): the code a key runs is laid out
# together, which measured a tenth to a fifth less CPU a key (docs/PERFORMANCE.md). Each key
# is written only once the application waits for input, and the session ends before any of its
# timers falls due, so the counts, and the build, are the same every time.
#
# LORAPAD_TRAINED: on by default for g++'s Release and RelWithDebInfo builds without the
# sanitizers. LORAPAD_PROFILE_GENERATE: the profile directory, set by a trained build for the
# instrumented one it makes; not for use by hand.

set(lorapad_trained_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$"
   AND NOT LORAPAD_SANITIZE)
  set(lorapad_trained_default ON)
endif()
option(LORAPAD_TRAINED "Compile with the profile of a training run (g++ optimised builds)" ${lorapad_trained_default})
set(LORAPAD_PROFILE_GENERATE "" CACHE STRING "Internal: the profile directory of an instrumented build")
mark_as_advanced(LORAPAD_PROFILE_GENERATE)

if(LORAPAD_PROFILE_GENERATE)
  set(LORAPAD_TRAINED OFF)
  if(LORAPAD_SANITIZE)
    message(FATAL_ERROR "LORAPAD_PROFILE_GENERATE does not go with LORAPAD_SANITIZE")
  endif()
elseif(LORAPAD_TRAINED)
  if(LORAPAD_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "LORAPAD_TRAINED needs g++ and a build without LORAPAD_SANITIZE")
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" lorapad_type)
  set(lorapad_profile_dir ${CMAKE_BINARY_DIR}/training/profile)
  include(ExternalProject)
  # The same sources and flags; only the instrumentation differs, so that the counts match
  # the functions they are used on.
  ExternalProject_Add(lorapad_training
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/training
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DCMAKE_CXX_FLAGS_${lorapad_type}=${CMAKE_CXX_FLAGS_${lorapad_type}}
      -DLORAPAD_TESTS=OFF
      -DLORAPAD_BENCH=OFF
      -DLORAPAD_TRAINED=OFF
      -DLORAPAD_WERROR=${LORAPAD_WERROR}
      -DLORAPAD_BUILDFLAGS=${LORAPAD_BUILDFLAGS}
      -DLORAPAD_STATIC_LIBS=${LORAPAD_STATIC_LIBS}
      -DLORAPAD_PROFILE_GENERATE=${lorapad_profile_dir}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target lorapad-training-run
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()

# The profile flags of one of our targets. Object paths are taken from each build's own
# directory, so that the instrumented build's counts name the same objects here.
function(lorapad_profile_options target)
  if(LORAPAD_PROFILE_GENERATE)
    # The training program's own code is left out: its second thread would make the order in
    # which functions first run, which the counts keep, differ from run to run.
    if(NOT target STREQUAL "lorapad-training")
      target_compile_options(${target} PRIVATE -fprofile-generate=${LORAPAD_PROFILE_GENERATE}
                             -fprofile-update=single -fprofile-prefix-path=${CMAKE_BINARY_DIR})
    endif()
    target_link_options(${target} PRIVATE -fprofile-generate=${LORAPAD_PROFILE_GENERATE})
  elseif(LORAPAD_TRAINED)
    # Code the run does not reach is compiled as cold, for size: kept as usual
    # (-fprofile-partial-training) it made the text a third larger and peak RSS 0.2 MB more,
    # for no key the faster. A target with no counts at all (the banner, the tests) is
    # compiled as usual.
    set(use -fprofile-use=${lorapad_profile_dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
            -Wno-missing-profile)
    target_compile_options(${target} PRIVATE ${use})
    target_link_options(${target} PRIVATE ${use})
    add_dependencies(${target} lorapad_training)
  endif()
endfunction()

# The run itself, in the instrumented build: the profile of the last run only.
function(lorapad_training_run)
  if(NOT LORAPAD_PROFILE_GENERATE)
    return()
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/training-run.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${LORAPAD_PROFILE_GENERATE}
    COMMAND lorapad-training
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS lorapad-training
    COMMENT "The training run of the optimised build"
    VERBATIM)
  add_custom_target(lorapad-training-run DEPENDS ${stamp})
endfunction()
