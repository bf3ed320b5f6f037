// The fully static build only (MW_STATIC): gperftools' choice of stack
// walker for the heap profile of -memprofile.
//
// gperftools walks stacks with libunwind, unless a trial walk, made the
// first time it takes a stack trace, returns two frames or fewer; then it
// falls back to frame pointers ("generic_fp"). Linked statically, that
// first trace is taken by the very first malloc, which glibc's start-up
// code makes before the program's own start-up code can run anything, and
// libunwind cannot walk the stack that early: gperftools falls back to
// frame pointers, which our -O3 code does not keep. Every heap sample then
// fails with "Hooked allocator frame not found, returning empty trace" on
// standard error, thousands of lines per run, and the profile has no
// stacks.
//
// gperftools skips the trial when TCMALLOC_STACKTRACE_METHOD names a
// walker, and reads it through TCMallocGetenvSafe. The static link wraps
// that function (-Wl,--wrap=TCMallocGetenvSafe): while the variable is
// unset it reads as "libunwind", which is what the shared build ends up
// with. A value the user sets is passed through unchanged.

#include <string.h>

extern "C" {

// gperftools' own reader, and the wrapper the linker puts in its place.
const char* __real_TCMallocGetenvSafe(const char* name);
const char* __wrap_TCMallocGetenvSafe(const char* name);

const char* __wrap_TCMallocGetenvSafe(const char* name) {
  const char* value = __real_TCMallocGetenvSafe(name);
  if (value == nullptr && strcmp(name, "TCMALLOC_STACKTRACE_METHOD") == 0)
    return "libunwind";
  return value;
}

}  // extern "C"
