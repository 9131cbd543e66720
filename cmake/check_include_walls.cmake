# Each library reaches another's headers only through its include root (see TarvoIncludeRoot.cmake);
# an include that climbs out of its folder with "../" would get round that. Run with cmake -P and
# SOURCE_DIR set: such an include fails the build with the file and the line.

set(violations "")
foreach(folder base engine platform analytics app web host standin tests bench fuzz)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line ${lines})
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
      string(APPEND violations "  ${relative}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that climb out of their folder:\n${violations}")
endif()
