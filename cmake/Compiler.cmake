# Flags, output folders and the helpers that every target of the project is declared with.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# The build tree has the layout of an installed one, so the player finds its modules alike in both.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra -Werror -Wnon-virtual-dtor -Wno-missing-field-initializers)
# Calls within one of our libraries are direct: nobody interposes on them.
add_compile_options(-fPIC -fno-semantic-interposition -fvisibility-inlines-hidden)
add_link_options(LINKER:-Bsymbolic-functions LINKER:--as-needed)
add_compile_definitions(QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

if(KESTOVAR_SANITIZE)
    add_compile_options(-fsanitize=${KESTOVAR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KESTOVAR_SANITIZE})
endif()

# Qt's and the standard headers are parsed once for the whole project.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/precompiled.cpp CONTENT "")
add_library(kestovar_precompiled OBJECT ${PROJECT_BINARY_DIR}/precompiled.cpp)
target_link_libraries(kestovar_precompiled PRIVATE Qt6::Gui)
target_precompile_headers(kestovar_precompiled PRIVATE
    <QByteArray> <QDateTime> <QDir> <QHash> <QImage> <QPainter> <QPainterPath> <QRegion>
    <QRegularExpression> <QString> <QStringList> <QTransform> <QUrl>
    <algorithm> <array> <cmath> <functional> <map> <memory> <optional> <span> <unordered_map>
    <variant> <vector>)

# Adds every source file below the given folders to a target.
function(kestovar_sources target)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
    target_sources(${target} PRIVATE ${files})
    target_precompile_headers(${target} REUSE_FROM kestovar_precompiled)
endfunction()

# Links a target, privately, with libraries that pkg-config knows.
function(kestovar_uses target)
    foreach(library IN LISTS ARGN)
        pkg_check_modules(${library} REQUIRED QUIET IMPORTED_TARGET ${library})
        target_link_libraries(${target} PRIVATE PkgConfig::${library})
    endforeach()
endfunction()
