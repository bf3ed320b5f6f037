#!/usr/bin/env python3
"""Runs check-portable.sh on small ELF files built for the purpose: each
case is a C or C++ source, how it is built, and whether the check must
pass it and what its line must say. The fully static case stands for the
release tarball's programs; the others are the ways a build can fail to
run on an older glibc (a shared C++ runtime, a glibc symbol newer than
2.31) and the one that may pass (only old glibc symbols)."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

HELLO_C = '#include <stdio.h>\nint main(void) { puts("hi"); return 0; }\n'
HELLO_CXX = '#include <iostream>\nint main() { std::cout << "hi\\n"; }\n'
# A shared object built on a new glibc asks only for the versions of the
# symbols it uses: puts is GLIBC_2.2.5, arc4random GLIBC_2.36.
OLD_SO = '#include <stdio.h>\nvoid f(void) { puts("hi"); }\n'
# memcpy is GLIBC_2.14, __stack_chk_fail GLIBC_2.4: the highest is 2.14,
# which a plain string sort would put below 2.4.
MID_SO = ('#include <string.h>\n'
          'void f(char *d, const char *s, size_t n) { char b[64]; memcpy(b, s, n); memcpy(d, b, n); }\n')
NEW_SO = '#include <stdlib.h>\nunsigned f(void) { return arc4random(); }\n'

CASES = [
    # (name, source, suffix, compiler flags, want pass, want in the line)
    ('fully static C++', HELLO_CXX, 'cpp', ['-static'], True, 'fully static'),
    ('shared C++ runtime', HELLO_CXX, 'cpp', [], False, 'libstdc++.so.6'),
    ('static C++ runtime, glibc of the build machine', HELLO_CXX, 'cpp',
     ['-static-libstdc++', '-static-libgcc'], False, 'newer than GLIBC_2.31'),
    ('only old glibc symbols', OLD_SO, 'c', ['-shared', '-fPIC'], True,
     'GLIBC_2.2.5'),
    ('glibc 2.14 and 2.4, compared as versions', MID_SO, 'c',
     ['-shared', '-fPIC', '-O0', '-fstack-protector-all'], True, 'GLIBC_2.14)'),
    ('a glibc symbol newer than 2.31', NEW_SO, 'c', ['-shared', '-fPIC'], False,
     'GLIBC_2.36'),
    ('not an ELF file', None, None, None, False, 'not an ELF file'),
]


def run_case(tmp, name, source, suffix, flags, want_pass, want_text):
    out = os.path.join(tmp, name.replace(' ', '_').replace(',', ''))
    if source is None:
        with open(out, 'w') as f:
            f.write('#!/bin/sh\n')
    else:
        src = f'{out}.{suffix}'
        with open(src, 'w') as f:
            f.write(source)
        compiler = 'g++' if suffix == 'cpp' else 'gcc'
        subprocess.run([compiler, *flags, '-o', out, src], check=True)
    r = subprocess.run([os.path.join(HERE, 'check-portable.sh'), out],
                       capture_output=True, text=True)
    ok = (r.returncode == 0) == want_pass and want_text in r.stdout
    if not ok:
        print(f'FAIL {name}: status {r.returncode}, want pass={want_pass} '
              f'and "{want_text}" in:\n{r.stdout}{r.stderr}')
    return ok


def main():
    if not shutil.which('readelf') or not shutil.which('objdump'):
        print('FAIL: readelf and objdump (binutils) are needed')
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        failed = sum(not run_case(tmp, *c) for c in CASES)
        # Several programs at once: one failure fails the whole run.
        r = subprocess.run([os.path.join(HERE, 'check-portable.sh'),
                            os.path.join(tmp, 'fully_static_C++'),
                            os.path.join(tmp, 'shared_C++_runtime')],
                           capture_output=True, text=True)
        if r.returncode != 1 or len(r.stdout.splitlines()) != 2:
            print(f'FAIL two programs, one bad: status {r.returncode}\n{r.stdout}')
            failed += 1
    total = len(CASES) + 1
    print(f'{total - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
