# Cooks assets/art into atlas pages in the build tree, and copies the settings beside them.
find_package(Threads REQUIRED)

add_executable(art_cook ${CMAKE_CURRENT_LIST_DIR}/../tools/art/ArtCook.cpp)
target_link_libraries(art_cook PRIVATE PkgConfig::STB nlohmann_json::nlohmann_json Threads::Threads)

get_filename_component(DB_ASSETS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../assets ABSOLUTE)
set(DB_COOKED_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)

file(GLOB_RECURSE DB_ART_FILES CONFIGURE_DEPENDS ${DB_ASSETS_SOURCE_DIR}/art/*)
# The sandbox's test art has an atlas of its own, so the game never holds its pages.
set(DB_SANDBOX_ART_FILES ${DB_ART_FILES})
list(FILTER DB_SANDBOX_ART_FILES INCLUDE REGEX "/art/sandbox/")
list(FILTER DB_ART_FILES EXCLUDE REGEX "/art/sandbox/")

add_custom_command(
  OUTPUT ${DB_COOKED_ASSETS_DIR}/atlas.json
  COMMAND art_cook
          --inventory ${DB_ASSETS_SOURCE_DIR}/art/inventory.json
          --art-dir ${DB_ASSETS_SOURCE_DIR}/art
          --out-dir ${DB_COOKED_ASSETS_DIR}
          --cache-dir ${CMAKE_BINARY_DIR}/art-cache
  DEPENDS art_cook ${DB_ASSETS_SOURCE_DIR}/art/inventory.json ${DB_ART_FILES}
  COMMENT "Cooking sprite atlas"
  VERBATIM)

add_custom_command(
  OUTPUT ${DB_COOKED_ASSETS_DIR}/sandbox/atlas.json
  COMMAND art_cook
          --inventory ${DB_ASSETS_SOURCE_DIR}/art/sandbox/inventory.json
          --art-dir ${DB_ASSETS_SOURCE_DIR}/art/sandbox
          --out-dir ${DB_COOKED_ASSETS_DIR}/sandbox
          --cache-dir ${CMAKE_BINARY_DIR}/art-cache/sandbox
  DEPENDS art_cook ${DB_SANDBOX_ART_FILES}
  COMMENT "Cooking the sandbox's sprite atlas"
  VERBATIM)

# A plain copy, not copy_if_different: the output must be newer than its input or it reruns.
add_custom_command(
  OUTPUT ${DB_COOKED_ASSETS_DIR}/settings.json
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DB_COOKED_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${DB_ASSETS_SOURCE_DIR}/settings.json
          ${DB_COOKED_ASSETS_DIR}/settings.json
  DEPENDS ${DB_ASSETS_SOURCE_DIR}/settings.json
  COMMENT "Copying settings.json"
  VERBATIM)

add_custom_target(cooked_assets ALL
  DEPENDS ${DB_COOKED_ASSETS_DIR}/atlas.json ${DB_COOKED_ASSETS_DIR}/sandbox/atlas.json
          ${DB_COOKED_ASSETS_DIR}/settings.json)

# Review pictures, one PNG per included sheet with every sprite labelled; never part of the build.
add_custom_target(contact_sheets
  COMMAND art_cook
          --inventory ${DB_ASSETS_SOURCE_DIR}/art/inventory.json
          --art-dir ${DB_ASSETS_SOURCE_DIR}/art
          --out-dir ${DB_COOKED_ASSETS_DIR}
          --cache-dir ${CMAKE_BINARY_DIR}/art-cache
          --contact-sheets ${CMAKE_BINARY_DIR}/contact-sheets
  DEPENDS art_cook
  COMMENT "Writing contact sheets into ${CMAKE_BINARY_DIR}/contact-sheets"
  VERBATIM)
