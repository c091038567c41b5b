# Gives Kestovar::engine and Kestovar::desktop to a program that embeds the engine, and
# Kestovar::runtime to a module.

include(CMakeFindDependencyMacro)
find_dependency(Qt6 6.4 COMPONENTS DBus Gui Widgets Xml)

include(${CMAKE_CURRENT_LIST_DIR}/KestovarTargets.cmake)
