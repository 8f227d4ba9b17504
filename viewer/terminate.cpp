// What ends the viewer when an exception escapes: our code throws none, and a GUI program has no
// console for the C++ runtime's own report, whose name demangler would add about 60 KB to every
// album. Defining the runtime's handler here keeps that code out of the executable.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
