# The program's layers. A layer is a static library over whole source folders; it links only the
# layers below it and the Qt modules and libraries it names, and its files may include only
# their own headers and those of the layers below. cmake/check_layers.cmake, run in every build,
# refuses any other include, so a dependency that points up fails to build.
#
#   orx_layer(<name> DIRS <folders under src> [BELOW <layer>] [QT <modules>] [LIBS <targets>]
#             [HEADERS <system headers or folders/>] [EXCLUDE <files under src>]
#             [ORDER <group> ...])
#
# ORDER puts the layer's own folders in order, bottom group first; a group names one folder or
# several separated by commas. A folder may include those of earlier groups only, not those of
# its own group or a later one, and every folder of the layer must be in a group.

set(ORX_LAYER_RULES "")
set(ORX_LAYER_SOURCES "")
set(ORX_GUARDED_HEADERS "")

function(orx_layer name)
  cmake_parse_arguments(L "" "BELOW" "DIRS;QT;LIBS;HEADERS;EXCLUDE;ORDER" ${ARGN})
  set(sources "")
  foreach(dir ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  add_dependencies(${name} orx_layers_checked)

  # What the layer may reach: its own folders and headers, and all the layer below may reach.
  set(dirs ${L_DIRS})
  set(headers ${L_HEADERS})
  set(guarded ${ORX_GUARDED_HEADERS} ${L_HEADERS})
  foreach(module ${L_QT})
    list(APPEND headers Qt${module})
    list(APPEND guarded Qt${module})
    target_link_libraries(${name} PUBLIC Qt6::${module})
  endforeach()
  if(L_BELOW)
    target_link_libraries(${name} PUBLIC ${L_BELOW})
    list(APPEND dirs ${ORX_LAYER_${L_BELOW}_DIRS})
    list(APPEND headers ${ORX_LAYER_${L_BELOW}_HEADERS})
  endif()
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  # The include check cannot see a declaration written by hand; linking every object of the
  # layer without the layers above makes a call that points up fail the build as well.
  add_executable(${name}_links_alone ${PROJECT_SOURCE_DIR}/cmake/links_alone.cpp)
  target_link_libraries(${name}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  set_target_properties(${name}_links_alone PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  set(ORX_LAYER_${name}_DIRS ${dirs} PARENT_SCOPE)
  set(ORX_LAYER_${name}_HEADERS ${headers} PARENT_SCOPE)

  string(REPLACE ";" "," own "${L_DIRS}")
  string(REPLACE ";" "," may_dirs "${dirs}")
  string(REPLACE ";" "," may_headers "${headers}")
  set(rules "${ORX_LAYER_RULES}${name}|${own}|${may_dirs}|${may_headers}\n")
  if(L_ORDER)
    string(REPLACE ";" "|" groups "${L_ORDER}")
    string(APPEND rules "order|${name}|${groups}\n")
  endif()
  set(ORX_LAYER_RULES "${rules}" PARENT_SCOPE)
  set(ORX_LAYER_SOURCES ${ORX_LAYER_SOURCES} ${sources} PARENT_SCOPE)
  set(ORX_GUARDED_HEADERS ${guarded} PARENT_SCOPE)
endfunction()

# After the last layer: writes the rules (to layers.rules in the build folder) and checks the
# includes whenever a source changes. GUARD names system headers that no layer may use.
function(orx_layers_check)
  cmake_parse_arguments(C "" "" "GUARD" ${ARGN})
  set(guarded ${ORX_GUARDED_HEADERS} ${C_GUARD})
  list(REMOVE_DUPLICATES guarded)
  string(REPLACE ";" "," guarded "${guarded}")
  set(rules ${PROJECT_BINARY_DIR}/layers.rules)
  file(CONFIGURE OUTPUT ${rules} CONTENT "guarded|${guarded}\n${ORX_LAYER_RULES}" @ONLY)
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULES=${rules} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ORX_LAYER_SOURCES} ${rules} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that every include points down the layers"
    VERBATIM)
  add_custom_target(orx_layers_checked DEPENDS ${stamp})
endfunction()
