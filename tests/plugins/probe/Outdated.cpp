// A module built for a version of the interface that never was.

extern "C" const int kestovar_module_interface = -1;
extern "C" const void* const kestovar_module_factory = nullptr;
