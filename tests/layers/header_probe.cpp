// Compiled with the include folders of the programs' library, and meant not to compile: the
// header it names is private to InstallSupport.
#include PROBED_HEADER
