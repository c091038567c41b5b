# kestovar_module(NAME FOLDER SOURCES...) builds the module NAME.so into FOLDER.
function(kestovar_module name folder)
    add_library(${name} MODULE ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${folder})
    target_link_libraries(${name} PRIVATE kestovar_runtime)
    if(NOT KESTOVAR_SANITIZE)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
    target_precompile_headers(${name} REUSE_FROM kestovar_precompiled)
endfunction()

# kestovar_empty_movie(FILE) writes the smallest movie file: one frame, with nothing in it.
function(kestovar_empty_movie file)
    get_filename_component(folder ${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    # Signature, version and length; an empty frame size; 30 frames a second and one frame; then the
    # records for the file's attributes, the frame and the end.
    execute_process(OUTPUT_FILE ${file} COMMAND_ERROR_IS_FATAL ANY COMMAND printf
        [[FWS\012\027\0\0\0\0\0\036\1\0\104\021\010\0\0\0\100\0\0\0]])
endfunction()
