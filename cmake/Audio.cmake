# Renders assets/audio into clips beside the atlas: effects from sox recipes to WAV, music from
# ABC tunes to OGG. One command per recipe, so a changed recipe renders only its own clip.
find_program(DB_SOX sox REQUIRED)
find_program(DB_ABC2MIDI abc2midi REQUIRED)
find_program(DB_FLUIDSYNTH fluidsynth REQUIRED)
find_program(DB_OGGENC oggenc REQUIRED)
find_file(DB_SOUNDFONT TimGM6mb.sf2 PATHS /usr/share/sounds/sf2 REQUIRED NO_DEFAULT_PATH)

set(DB_AUDIO_COOK ${CMAKE_CURRENT_LIST_DIR}/../tools/audio/cook_audio.sh)
set(DB_COOKED_AUDIO_DIR ${DB_COOKED_ASSETS_DIR}/audio)
set(DB_AUDIO_WORK_DIR ${CMAKE_BINARY_DIR}/audio-cache)

file(GLOB DB_EFFECT_RECIPES CONFIGURE_DEPENDS ${DB_ASSETS_SOURCE_DIR}/audio/effects/*.sox)
file(GLOB DB_MUSIC_RECIPES CONFIGURE_DEPENDS ${DB_ASSETS_SOURCE_DIR}/audio/music/*.abc)

set(DB_COOKED_AUDIO)
foreach(recipe ${DB_EFFECT_RECIPES})
  get_filename_component(clip ${recipe} NAME_WE)
  set(out ${DB_COOKED_AUDIO_DIR}/${clip}.wav)
  add_custom_command(
    OUTPUT ${out}
    COMMAND bash ${DB_AUDIO_COOK} effect ${recipe} ${out} ${DB_AUDIO_WORK_DIR}
    DEPENDS ${recipe} ${DB_AUDIO_COOK}
    COMMENT "Rendering sound ${clip}"
    VERBATIM)
  list(APPEND DB_COOKED_AUDIO ${out})
endforeach()
foreach(recipe ${DB_MUSIC_RECIPES})
  get_filename_component(track ${recipe} NAME_WE)
  set(out ${DB_COOKED_AUDIO_DIR}/${track}.ogg)
  add_custom_command(
    OUTPUT ${out}
    COMMAND bash ${DB_AUDIO_COOK} music ${recipe} ${out} ${DB_AUDIO_WORK_DIR} ${DB_SOUNDFONT}
    DEPENDS ${recipe} ${DB_AUDIO_COOK}
    COMMENT "Rendering music ${track}"
    VERBATIM)
  list(APPEND DB_COOKED_AUDIO ${out})
endforeach()

# A clip whose recipe is gone must not linger in the build tree, or a test would still find it.
file(GLOB DB_STALE_AUDIO ${DB_COOKED_AUDIO_DIR}/*)
list(REMOVE_ITEM DB_STALE_AUDIO ${DB_COOKED_AUDIO})
if(DB_STALE_AUDIO)
  file(REMOVE ${DB_STALE_AUDIO})
endif()

add_custom_target(cooked_audio ALL DEPENDS ${DB_COOKED_AUDIO})
add_dependencies(cooked_assets cooked_audio)
