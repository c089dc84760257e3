# nlohmann-json, header-only (Debian: nlohmann-json3-dev), for the core's JSON
# reader, found through its CMake package. A cross build takes the build
# machine's package too (headers only: the same for every system), but not its
# include folder, which is the machine's /usr/include and must not reach the
# mingw-w64 compiler: it copies the library's headers into a folder of their own.
find_package(nlohmann_json 3 CONFIG NO_CMAKE_FIND_ROOT_PATH)
if(NOT nlohmann_json_FOUND)
    message(FATAL_ERROR
        "nlohmann-json was not found; the JSON reader needs it. On Debian: apt-get install nlohmann-json3-dev")
endif()
add_library(varnholt_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
    get_target_property(varnholt_json_folders nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
    find_path(varnholt_json_include nlohmann/json.hpp PATHS ${varnholt_json_folders}
        NO_DEFAULT_PATH NO_CACHE NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(varnholt_json_folder ${CMAKE_BINARY_DIR}/third_party/include)
    # An older tree linked the folder to the machine's headers instead.
    if(IS_SYMLINK ${varnholt_json_folder}/nlohmann)
        file(REMOVE ${varnholt_json_folder}/nlohmann)
    endif()
    file(COPY ${varnholt_json_include}/nlohmann DESTINATION ${varnholt_json_folder})
    target_include_directories(varnholt_json SYSTEM INTERFACE ${varnholt_json_folder})
else()
    target_link_libraries(varnholt_json INTERFACE nlohmann_json::nlohmann_json)
endif()
