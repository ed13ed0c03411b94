// Where the program's DLLs come from: the system folder, never the
// program's own folder, which for a program unpacked into a downloads folder
// may hold any file that landed there.
#pragma once

namespace kv {

// Restricts every later DLL load of the process, and the loads of those
// DLLs' own dependencies, to the system folder. The first thing the program
// does: every DLL beyond the kernel, user and GDI is delay-loaded, so none is
// loaded before this.
void RestrictDllSearchToSystemFolder();

} // namespace kv
