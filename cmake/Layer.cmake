# trivia_layer(NAME DIR DEPS): one library per layer, built from every .cpp under DIR.
# A layer without sources yet is an interface library, so dependants link it all the same.
function(trivia_layer name dir deps)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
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
