// The component classes that the program's form descriptions name.
#pragma once

namespace kv {

// Registers them, with the picture classes of the banner's file types. Their
// units register themselves when they are linked in, but a unit that only a
// description names is left out by the linker unless something calls into it:
// every program that makes the program's windows calls this first.
void RegisterFormClasses();

} // namespace kv
