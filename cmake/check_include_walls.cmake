# The walls between the parts, checked at every build (cmake -P, with SOURCE_DIR set):
#   host/, engine/, platform/, standin/ never include a header of app/;
#   app/ui/ (screens) never includes app/home/ (the controller);
#   analytics/ reads nothing of app/ but its support/ (the clock);
#   base/ sits below every part and includes none of them.
# A forbidden include fails the build with the file and the line.

set(app_roots app config desktop home native support theme ui updates workspace)
list(JOIN app_roots "|" app_alternatives)

set(violations "")
macro(check folders pattern why)
  foreach(folder ${folders})
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file ${files})
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${lines})
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
          string(APPEND violations "  ${relative}: ${line} (${why})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endmacro()

check("host;engine;platform;standin" "#[ \t]*include[ \t]*\"(${app_alternatives})/"
      "the app is reached only through channels and plug-ins")
check("app/ui" "#[ \t]*include[ \t]*\"home/" "screens get values and actions, not the controller")
set(app_roots_but_support ${app_roots})
list(REMOVE_ITEM app_roots_but_support support)
list(JOIN app_roots_but_support "|" app_but_support)
check("analytics" "#[ \t]*include[ \t]*\"(${app_but_support})/"
      "analytics knows the preference store and HTTP, no screen")
check("base" "#[ \t]*include[ \t]*\"(${app_alternatives}|host|engine|platform|analytics|standin)/"
      "base is below every part: Qt Core only")

if(violations)
  message(FATAL_ERROR "Forbidden includes:\n${violations}")
endif()
