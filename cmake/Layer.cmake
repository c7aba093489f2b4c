# trivia_layer(NAME DIRS DEPS [EXCLUDE dirs...]): one library per layer, built from every .cpp
# under each of DIRS (a list), leaving out the folders named after EXCLUDE (they belong to
# another layer). A layer without sources yet is an interface library, so dependants link it
# all the same.
function(trivia_layer name dirs deps)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "EXCLUDE")
  set(sources "")
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${excluded}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${deps})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# trivia_warnings(TARGET): the project's warning set for executables and tests.
function(trivia_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
