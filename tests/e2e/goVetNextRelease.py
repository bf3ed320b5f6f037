#!/usr/bin/env python3
"""go vet -vettool=<modelwarden> with the next Go release on that release's
own math/rand/v2, whose rand.go declares a method with type parameters
(Rand.N, allowed since Go 1.27).

The go command of that release hands us the package's files; every file
must parse, so the findings of rand.go are printed and no parse error ends
the unit. The toolchain comes through GOTOOLCHAIN (fetched once per
machine); the standard library needs no network.

Usage: goVetNextRelease.py <modelwarden> <toolchain, e.g. go1.27.3>
"""
import os
import subprocess
import sys
import tempfile


def main():
    binary = os.path.abspath(sys.argv[1])
    toolchain = sys.argv[2]
    env = dict(os.environ, GOTOOLCHAIN=toolchain, GOFLAGS='', GOPROXY='off',
               GOENV='off', GOWORK='off')
    goroot = subprocess.run(['go', 'env', 'GOROOT'], env=env, check=True,
                            capture_output=True, text=True).stdout.strip()
    rand = os.path.join(goroot, 'src', 'math', 'rand', 'v2', 'rand.go')
    with open(rand) as f:
        if 'func (r *Rand) N[Int intType](n Int) Int {' not in f.read():
            print(f'FAIL {rand} holds no generic method Rand.N')
            return 1
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.run(['go', 'vet', f'-vettool={binary}', 'math/rand/v2'],
                           cwd=d, env=env, capture_output=True, text=True,
                           timeout=600)
    failures = []
    # Findings make go vet fail; a unit that did not parse would too, with
    # our log line instead of findings.
    if p.returncode != 1:
        failures.append(f'status {p.returncode}, want 1')
    want = f'{rand}:37:11: Id field should be presented model "Rand"'
    lines = p.stderr.splitlines()
    if want not in lines:
        failures.append(f'missing finding {want!r}')
    for line in lines:
        if 'modelwarden:' in line or 'type parameters' in line:
            failures.append(f'unexpected line {line!r}')
    for f in failures:
        print('FAIL', f)
    if failures:
        print('stderr:\n' + p.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
