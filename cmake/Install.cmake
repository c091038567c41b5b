# The installed tree runs from wherever it is put: everything in it finds the rest by relative paths.

include(CMakePackageConfigHelpers)

set(libraries kestovar_runtime kestovar_engine kestovar_desktop)
set_target_properties(player PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set_target_properties(kestovar_engine PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS player DESTINATION bin COMPONENT player)
install(TARGETS ${libraries} EXPORT Kestovar
    LIBRARY DESTINATION lib COMPONENT player
    ARCHIVE DESTINATION lib COMPONENT development
    INCLUDES DESTINATION include/kestovar)
install(DIRECTORY ${PROJECT_BINARY_DIR}/share/kestovar DESTINATION share COMPONENT development)

# What a module or an embedding program can see: the two lowest floors, and the way into the engine.
set(src ${PROJECT_SOURCE_DIR}/src)
file(GLOB_RECURSE headers RELATIVE ${src} ${src}/core/*.h ${src}/runtime/*.h)
file(GLOB desktop_headers RELATIVE ${src} ${src}/desktop/*.h)
foreach(header IN LISTS headers desktop_headers ITEMS
        kestovar.h assets/Config.h script/Scopes.h script/TagTable.h engine/CallStack.h
        engine/Hooks.h engine/KvLib.h engine/MainThread.h engine/Memento.h engine/Module.h)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${src}/${header} DESTINATION include/kestovar/${folder} COMPONENT development)
endforeach()

foreach(library IN LISTS libraries)
    string(REPLACE kestovar_ "" name ${library})
    set_target_properties(${library} PROPERTIES EXPORT_NAME ${name})
    target_compile_features(${library} PUBLIC cxx_std_20)
endforeach()
install(EXPORT Kestovar NAMESPACE Kestovar:: FILE KestovarTargets.cmake
    DESTINATION lib/cmake/Kestovar COMPONENT development)
write_basic_package_version_file(KestovarConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES cmake/KestovarConfig.cmake ${PROJECT_BINARY_DIR}/KestovarConfigVersion.cmake
    DESTINATION lib/cmake/Kestovar COMPONENT development)
